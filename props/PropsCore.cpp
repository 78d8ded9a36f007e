/*
 * Runs each property over seeded random inputs, turns whatever a check throws, shows in a message
 * box or crashes with into a failure, and counts the failures by cause. Each failing input is
 * written to a failures file that ReplayFailures reads back and checks again. The generator for
 * input i is seeded from the run seed, the property name and i through InputSeed. Both runs
 * install an unhandled exception filter and a terminate handler and fill the global Current with
 * the property and input in progress. Those handlers can then record the input behind a crash.
 * Current.Property is cleared after every check, and Current is reset when a run ends.
 */
#include "PropsCore.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <sstream>

#include "lib/myMessageBox.h"

namespace {

// What runs now, for the last words of a crash.
struct TCurrent {
    // The handlers write a record only while both Property and Input are set, that is, only during
    // a check.
    const TProperty* Property = nullptr;
    const TPropInput* Input = nullptr;
    uint64_t Seed = 0;
    uint64_t Index = 0;
    std::FILE* Failures = nullptr;
};
// Global state shared with LastWords and Terminated, so only one run can go on at a time.
TCurrent Current;

// Message boxes would block the run: each is recorded and fails the input.
std::wstring ShownBoxes;

// Receives message boxes during runs: appends "caption: text; " to ShownBoxes and answers IDOK, so
// the code that showed the box goes on as if OK had been pressed.
int WINAPI RecordBox(HWND, LPCWSTR Text, LPCWSTR Caption, UINT) {
    ShownBoxes += std::wstring(Caption ? Caption : L"") + L": " + (Text ? Text : L"") + L"; ";
    return IDOK;
}

// The SplitMix64 finaliser: mixes with xor-shifts and multiplications so that seeds differing in
// one bit give unrelated outputs.
uint64_t SplitMix(uint64_t X) {
    X += 0x9E3779B97F4A7C15ull;
    X = (X ^ (X >> 30)) * 0xBF58476D1CE4E5B9ull;
    X = (X ^ (X >> 27)) * 0x94D049BB133111EBull;
    return X ^ (X >> 31);
}

// 64-bit FNV-1a over the bytes of the name.
uint64_t NameHash(const std::string& Name) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : Name)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// The name hash is mixed into the seed first and the index added afterwards, then mixed again.
// Properties run with the same seed thus draw different streams, and neighbouring indexes get
// unrelated seeds.
uint64_t InputSeed(uint64_t Seed, const std::string& Name, uint64_t Index) {
    return SplitMix(SplitMix(Seed ^ NameHash(Name)) + Index);
}

// Writes two lines. The first begins with '#' and gives the name, index, cause and message, for
// people; ReplayFailures skips it. The second is tab-separated name, seed, index and encoded
// input, which ReplayFailures decodes. The flush keeps the record on disk even if a later input
// crashes the process. With no file nothing is written.
void WriteRecord(std::FILE* File, const TProperty& Property, uint64_t Seed, uint64_t Index,
                 const TPropInput& Input, const TPropVerdict& Verdict) {
    if (!File) return;
    std::fprintf(File, "# %s #%" PRIu64 " [%s] %s\n", Property.Name.c_str(), Index,
                 Verdict.Cause.c_str(), Verdict.Failure.c_str());
    std::fprintf(File, "%s\t%" PRIu64 "\t%" PRIu64 "\t%s\n", Property.Name.c_str(), Seed, Index,
                 EncodeInput(Input).c_str());
    std::fflush(File);
}

// Runs on an unhandled structured exception: prints and records the input being checked. It
// returns EXCEPTION_CONTINUE_SEARCH so the process still ends as it otherwise would.
LONG WINAPI LastWords(EXCEPTION_POINTERS* Info) {
    if (Current.Property && Current.Input) {
        char what[64];
        std::snprintf(what, sizeof what, "exception %08lx",
                      static_cast<unsigned long>(Info->ExceptionRecord->ExceptionCode));
        std::printf("\n%s #%" PRIu64 ": CRASH (%s); the input is in the failures file\n",
                    Current.Property->Name.c_str(), Current.Index, what);
        std::fflush(stdout);
        WriteRecord(Current.Failures, *Current.Property, Current.Seed, Current.Index,
                    *Current.Input, Fail("crash", what));
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

void Terminated() {
    if (Current.Property && Current.Input)
        WriteRecord(Current.Failures, *Current.Property, Current.Seed, Current.Index,
                    *Current.Input, Fail("crash", "std::terminate"));
    std::abort();
}

// The check with everything that may escape it turned into a failure.
TPropVerdict CheckOne(const TProperty& Property, const TPropInput& Input) {
    // Cleared before each check so that only boxes shown by this input count.
    ShownBoxes.clear();
    TPropVerdict verdict;
    try {
        verdict = Property.Check(Input);
    } catch (const std::exception& e) {
        verdict = Fail("exception", std::string("exception: ") + e.what());
    } catch (...) {
        verdict = Fail("exception", "exception of an unknown type");
    }
    // A box turns only a passing verdict into a failure; a failing one keeps its own cause.
    if (verdict.Passed() && !ShownBoxes.empty())
        verdict = Fail("message-box", "a message box was shown: " + Show(ShownBoxes));
    return verdict;
}

std::FILE* OpenFailures(const std::string& Path) {
    if (Path.empty()) return nullptr;
    std::FILE* file = std::fopen(Path.c_str(), "w");
    if (!file) std::printf("cannot write the failures file %s\n", Path.c_str());
    return file;
}

const TProperty* FindProperty(const std::vector<TProperty>& List, const std::string& Name) {
    for (const TProperty& p : List)
        if (p.Name == Name) return &p;
    return nullptr;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

TPropVerdict Pass() {
    return {};
}

// An empty Failure would make Passed() true, so it is replaced and a verdict from Fail never
// passes.
TPropVerdict Fail(std::string Cause, std::string Failure) {
    if (Failure.empty()) Failure = "failed";
    return {std::move(Cause), std::move(Failure)};
}

std::string Show(const std::wstring& Text) {
    constexpr size_t keep = 60;
    std::string shown;
    auto add = [&](wchar_t c) {
        char buffer[8];
        if (c == L'\\')
            shown += "\\\\";
        else if (c == L'\r')
            shown += "\\r";
        else if (c == L'\n')
            shown += "\\n";
        else if (c == L'\t')
            shown += "\\t";
        else if (c >= 0x20 && c < 0x7F)
            shown += static_cast<char>(c);
        else {
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
            shown += buffer;
        }
    };
    if (Text.size() <= 2 * keep) {
        for (wchar_t c : Text)
            add(c);
    } else {
        for (size_t i = 0; i < keep; ++i)
            add(Text[i]);
        shown += "...(" + std::to_string(Text.size()) + " units)...";
        for (size_t i = Text.size() - keep; i < Text.size(); ++i)
            add(Text[i]);
    }
    return "\"" + shown + "\"";
}

std::string ShowBytes(const std::string& Bytes) {
    constexpr size_t keep = 48;
    std::string shown;
    char buffer[4];
    for (size_t i = 0; i < Bytes.size(); ++i) {
        // Past 96 bytes, on reaching byte 48 the marker is added and i jumps to the last 48. For
        // 100 bytes that prints bytes 0 to 47, the marker, then 52 to 99.
        if (Bytes.size() > 2 * keep && i == keep) {
            shown += "...(" + std::to_string(Bytes.size()) + " bytes)... ";
            i = Bytes.size() - keep;
        }
        std::snprintf(buffer, sizeof buffer, "%02x", static_cast<unsigned char>(Bytes[i]));
        shown += buffer;
        if (i + 1 < Bytes.size()) shown += ' ';
    }
    return "[" + shown + "]";
}

// Space-separated fields: one "t:" per text with four hex digits per UTF-16 unit, then one "b:"
// with two per byte, present even when there are no bytes, then one "n:" per number in decimal.
// Texts {"A"}, no bytes and Numbers {1} give "t:0041 b: n:1"; an empty text gives a bare "t:".
std::string EncodeInput(const TPropInput& Input) {
    std::string line;
    char buffer[8];
    for (const std::wstring& text : Input.Texts) {
        line += line.empty() ? "t:" : " t:";
        for (wchar_t c : text) {
            std::snprintf(buffer, sizeof buffer, "%04x", static_cast<unsigned>(c));
            line += buffer;
        }
    }
    line += line.empty() ? "b:" : " b:";
    for (char c : Input.Bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x", static_cast<unsigned char>(c));
        line += buffer;
    }
    for (int64_t n : Input.Numbers)
        line += " n:" + std::to_string(n);
    return line;
}

// Input is reset first, so on false it holds whatever was decoded before the bad field. A "t:"
// value must have a multiple of four hex digits and a "b:" value an even count. An "n:" value goes
// through stoll, whose exceptions for a non-number or an out-of-range value give false. Any other
// field letter fails.
bool DecodeInput(const std::string& Fields, TPropInput& Input) {
    Input = TPropInput();
    std::istringstream in(Fields);
    std::string field;
    while (in >> field) {
        if (field.size() < 2 || field[1] != ':') return false;
        const std::string value = field.substr(2);
        if (field[0] == 't') {
            if (value.size() % 4) return false;
            std::wstring text;
            for (size_t i = 0; i < value.size(); i += 4) {
                unsigned unit = 0;
                for (size_t k = 0; k < 4; ++k) {
                    const int d = HexValue(value[i + k]);
                    if (d < 0) return false;
                    unit = unit * 16 + static_cast<unsigned>(d);
                }
                text += static_cast<wchar_t>(unit);
            }
            Input.Texts.push_back(text);
        } else if (field[0] == 'b') {
            if (value.size() % 2) return false;
            for (size_t i = 0; i < value.size(); i += 2) {
                const int high = HexValue(value[i]);
                const int low = HexValue(value[i + 1]);
                if (high < 0 || low < 0) return false;
                Input.Bytes += static_cast<char>(high * 16 + low);
            }
        } else if (field[0] == 'n') {
            try {
                Input.Numbers.push_back(std::stoll(value));
            } catch (...) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

uint64_t RunProperties(const std::vector<TProperty>& List, const TRunOptions& Options) {
    decltype(MyMessageBoxW)::TOverride boxes(MyMessageBoxW, &RecordBox);
    SetUnhandledExceptionFilter(LastWords);
    std::set_terminate(Terminated);
    std::FILE* failures = OpenFailures(Options.FailuresFile);
    Current.Failures = failures;
    if (failures)
        std::fprintf(failures, "# pelk_props failures, code page %u, seed %" PRIu64 "\n", GetACP(),
                     Options.Seed);

    uint64_t total = 0;
    for (const TProperty& property : List) {
        if (!Options.Only.empty() && property.Name != Options.Only) continue;
        std::printf("%s: %s\n", property.Name.c_str(), property.Invariant.c_str());
        std::fflush(stdout);
        std::map<std::string, uint64_t> causes;
        uint64_t failed = 0;
        // Progress lines appear only from 100000 inputs on, ten per property; 250000 inputs give
        // one every 25000.
        const uint64_t step = Options.Count >= 100000 ? Options.Count / 10 : 0;
        const auto start = std::chrono::steady_clock::now();
        for (uint64_t i = 0; i < Options.Count; ++i) {
            // A fresh generator per input makes input i independent of how many numbers earlier
            // inputs drew, so it can be made again from the seed and i alone.
            TPropRandom random(InputSeed(Options.Seed, property.Name, i));
            const TPropInput input = property.Generate(random);
            // Current is filled only after Generate returns, and Property was cleared after the
            // previous check, so a crash inside a generator writes no record.
            Current = {&property, &input, Options.Seed, i, failures};
            const TPropVerdict verdict = CheckOne(property, input);
            Current.Property = nullptr;
            if (!verdict.Passed()) {
                ++failed;
                ++causes[verdict.Cause];
                // Only the first two failures of each cause are printed, but every failure is
                // written to the file.
                if (causes[verdict.Cause] <= 2)
                    std::printf("  FAIL #%" PRIu64 " [%s] %s\n", i, verdict.Cause.c_str(),
                                verdict.Failure.c_str());
                WriteRecord(failures, property, Options.Seed, i, input, verdict);
            }
            if (step && (i + 1) % step == 0) {
                const double s =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                std::printf("  ... %" PRIu64 " inputs, %" PRIu64 " failures, %.0f s\n", i + 1,
                            failed, s);
                std::fflush(stdout);
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-24s inputs %" PRIu64 "  failures %" PRIu64 "  seed %" PRIu64
                    "  %.1f s (%.1f us/input)\n",
                    property.Name.c_str(), Options.Count, failed, Options.Seed, seconds,
                    Options.Count ? seconds * 1e6 / static_cast<double>(Options.Count) : 0.0);
        for (const auto& [cause, count] : causes)
            std::printf("    %-40s %" PRIu64 "\n", cause.c_str(), count);
        std::fflush(stdout);
        total += failed;
    }
    if (failures) std::fclose(failures);
    // The handlers stay installed after the run; resetting Current keeps them from writing records
    // from then on.
    Current = TCurrent();
    return total;
}

// Returns 1 when the file cannot be opened, the same as one input still failing. A line naming no
// listed property or holding a bad encoding counts as a failure and is not checked.
uint64_t ReplayFailures(const std::vector<TProperty>& List, const std::string& File,
                        const std::string& FailuresFile) {
    decltype(MyMessageBoxW)::TOverride boxes(MyMessageBoxW, &RecordBox);
    SetUnhandledExceptionFilter(LastWords);
    std::set_terminate(Terminated);
    std::ifstream in(File, std::ios::binary);
    if (!in) {
        std::printf("cannot read %s\n", File.c_str());
        return 1;
    }
    std::FILE* failures = OpenFailures(FailuresFile);
    uint64_t replayed = 0;
    uint64_t failed = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        uint64_t seed = 0;
        uint64_t index = 0;
        std::string rest;
        std::getline(fields, name, '\t');
        // The stream operators skip the tabs. Seed and index are only carried into new records, so
        // a replay's own failures file can be replayed in turn.
        fields >> seed >> index;
        std::getline(fields >> std::ws, rest);
        const TProperty* property = FindProperty(List, name);
        TPropInput input;
        if (!property || !DecodeInput(rest, input)) {
            std::printf("not an input line: %s\n", line.substr(0, 80).c_str());
            ++failed;
            continue;
        }
        ++replayed;
        Current = {property, &input, seed, index, failures};
        const TPropVerdict verdict = CheckOne(*property, input);
        Current.Property = nullptr;
        if (verdict.Passed()) {
            std::printf("%s #%" PRIu64 ": passes now\n", name.c_str(), index);
        } else {
            ++failed;
            std::printf("%s #%" PRIu64 ": FAIL [%s] %s\n", name.c_str(), index,
                        verdict.Cause.c_str(), verdict.Failure.c_str());
            WriteRecord(failures, *property, seed, index, input, verdict);
        }
    }
    std::printf("replayed %" PRIu64 " inputs, %" PRIu64 " still fail\n", replayed, failed);
    if (failures) std::fclose(failures);
    Current = TCurrent();
    return failed;
}
