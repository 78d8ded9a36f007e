#pragma once
// The frame of the property runs: seeded random inputs, the checks, the
// counts, and the file of failing inputs that a later run replays.
//
// Input i of a property is made from its own generator, seeded from the run's
// seed, the property's name and i, so that a failure can also be found again
// from its seed and index; the failures file holds the input itself, so that
// a replay does not depend on the generators staying as they are.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

// Everything a property's check is given: texts, bytes and numbers, each
// property using what it needs.
struct TPropInput {
    std::vector<std::wstring> Texts;
    std::string Bytes;
    std::vector<int64_t> Numbers;
};

// The outcome of one check: passed when Failure is empty. Cause is a short
// name for the kind of fault, so that the summary counts failures by it.
struct TPropVerdict {
    std::string Cause;
    std::string Failure;
    bool Passed() const { return Failure.empty(); }
};

TPropVerdict Pass();
TPropVerdict Fail(std::string Cause, std::string Failure);

class TPropRandom {
  public:
    explicit TPropRandom(uint64_t Seed) : FEngine(Seed) {}

    uint64_t Next() { return FEngine(); }
    // 0 .. N-1; 0 when N is 0.
    size_t Below(size_t N) { return N ? static_cast<size_t>(FEngine() % N) : 0; }
    // Low .. High, both included.
    int64_t Between(int64_t Low, int64_t High) {
        return Low + static_cast<int64_t>(Below(static_cast<size_t>(High - Low) + 1));
    }
    // True in Percent cases out of 100.
    bool Chance(unsigned Percent) { return Below(100) < Percent; }
    template <class T> const T& Pick(const std::vector<T>& Items) {
        return Items[Below(Items.size())];
    }

  private:
    std::mt19937_64 FEngine;
};

struct TProperty {
    std::string Name;
    std::string Invariant; // one line, printed with the counts
    std::function<TPropInput(TPropRandom& Random)> Generate;
    std::function<TPropVerdict(const TPropInput& Input)> Check;
};

// The groups of properties, one source file each.
void AddTextFileProperties(std::vector<TProperty>& List);
void AddEncodingProperties(std::vector<TProperty>& List);
void AddSettingsProperties(std::vector<TProperty>& List);
void AddCommandLineProperties(std::vector<TProperty>& List);
void AddIntegerProperties(std::vector<TProperty>& List);
void AddNaturalOrderProperties(std::vector<TProperty>& List);

// A folder of the run's own for the files that properties write; empty
// before the run starts.
const std::wstring& PropsFolder();

// A text for failure messages: printable ASCII as it is, everything else as
// \uXXXX (and \\, \r, \n, \t); long texts are cut in the middle.
std::string Show(const std::wstring& Text);
std::string ShowBytes(const std::string& Bytes);

// The input as one line of the failures file, and back; false for a line
// that is not one.
std::string EncodeInput(const TPropInput& Input);
bool DecodeInput(const std::string& Fields, TPropInput& Input);

struct TRunOptions {
    uint64_t Count = 1000;
    uint64_t Seed = 1;
    std::string Only;         // a property name, or empty for all
    std::string FailuresFile; // where failing inputs go
};

// Runs every property (or the one asked for); returns the number of failures.
uint64_t RunProperties(const std::vector<TProperty>& List, const TRunOptions& Options);
// Checks every input of a failures file again; returns the number that still fail.
uint64_t ReplayFailures(const std::vector<TProperty>& List, const std::string& File,
                        const std::string& FailuresFile);
