/*
 * Turns a class name mangled as GCC and clang mangle it into the text a reader of the source would
 * write, with no allocation. ReadableTypeName runs one TReader over the caller's buffer. The
 * reader parses one type by recursive descent: Type, TypeBody, Name or Nested, SourceName,
 * Substitution, then TemplateArgs through TemplateArg and Literal. Each piece is appended to the
 * output as soon as it is read. A name that a later back-reference may repeat is stored as a span
 * of the output already written, so a substitution copies text from the buffer itself.
 */
#include "ui/HeapCheckerTypeName.h"

#include <cstring>

namespace {

struct TCodeName {
    char Code;
    const char* Name;
};

// Single-letter codes of fundamental types, tried before anything else in TypeBody, so "i" becomes
// "int". Builtins are never remembered for back-references.
constexpr TCodeName kBuiltins[] = {
    {'v', "void"},      {'w', "wchar_t"},           {'b', "bool"},
    {'c', "char"},      {'a', "signed char"},       {'h', "unsigned char"},
    {'s', "short"},     {'t', "unsigned short"},    {'i', "int"},
    {'j', "unsigned int"}, {'l', "long"},           {'m', "unsigned long"},
    {'x', "long long"}, {'y', "unsigned long long"}, {'n', "__int128"},
    {'o', "unsigned __int128"}, {'f', "float"},     {'d', "double"},
    {'e', "long double"}, {'g', "__float128"}};

// Codes that follow a 'D', as in "Ds" for char16_t.
constexpr TCodeName kWideBuiltins[] = {
    {'s', "char16_t"}, {'i', "char32_t"}, {'u', "char8_t"}, {'n', "decltype(nullptr)"}};

// "Sa" and the like: names of the standard library that need no
// back-reference of their own.
constexpr TCodeName kAbbreviations[] = {{'a', "std::allocator"}, {'b', "std::basic_string"},
                                        {'s', "std::string"},    {'i', "std::istream"},
                                        {'o', "std::ostream"},   {'d', "std::iostream"}};

// Integer template arguments carry their type's suffix, as in the source.
constexpr TCodeName kIntegerSuffixes[] = {{'i', ""},  {'j', "u"},  {'l', "l"},
                                          {'m', "ul"}, {'x', "ll"}, {'y', "ull"}};

// Returns null for an unknown code, which callers take as "not this kind of type".
const char* Find(const TCodeName* Table, std::size_t Count, char Code) {
    for (std::size_t i = 0; i < Count; ++i)
        if (Table[i].Code == Code) return Table[i].Name;
    return nullptr;
}

template <std::size_t N> const char* Find(const TCodeName (&Table)[N], char Code) {
    return Find(Table, N, Code);
}

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// Reads the mangled name from left to right and writes the readable one
// behind what it wrote so far. Every name that a later back-reference may
// repeat is remembered as a span of the text already written.
class TReader {
  public:
    TReader(const char* Mangled, char* Out, std::size_t Capacity)
        : FIn(Mangled), FOut(Out), FCapacity(Capacity) {}

    // The whole input must be one type: "iX" fails on the trailing 'X'. The closing zero is
    // written only here; Append keeps a byte free for it.
    bool Read() {
        if (!Type() || *FIn != '\0') return false;
        FOut[FLength] = '\0';
        return true;
    }

  private:
    struct TSpan {
        std::size_t Begin;
        std::size_t End;
    };
    static constexpr int kMaxSubstitutions = 256;
    static constexpr int kMaxDepth = 64;

    // FLength stays below FCapacity, so the subtraction cannot wrap. With Capacity 4, "int" fits
    // (3 < 4) and any further byte fails. memmove is used because Substitution passes text from
    // FOut itself.
    bool Append(const char* Text, std::size_t Length) {
        // One byte stays free for the closing zero.
        if (Length >= FCapacity - FLength) return false;
        std::memmove(FOut + FLength, Text, Length);
        FLength += Length;
        return true;
    }
    bool Append(const char* Text) { return Append(Text, std::strlen(Text)); }

    // Stores the text from Begin to the current end. The span's index is the number that a later
    // "S<n>_" uses.
    bool Remember(std::size_t Begin) {
        if (FSubstitutionCount == kMaxSubstitutions) return false;
        FSubstitutions[FSubstitutionCount++] = {Begin, FLength};
        return true;
    }

    // Bounds recursion, so a chain of 65 nested qualifiers such as "PPP…" fails instead of
    // overflowing the stack.
    bool Type() {
        if (++FDepth > kMaxDepth) return false;
        const bool read = TypeBody();
        --FDepth;
        return read;
    }

    bool TypeBody() {
        const std::size_t begin = FLength;
        const char code = *FIn;
        if (const char* builtin = Find(kBuiltins, code)) {
            ++FIn;
            return Append(builtin);
        }
        if (code == 'D') {
            const char* builtin = Find(kWideBuiltins, FIn[1]);
            if (!builtin) return false;
            FIn += 2;
            return Append(builtin);
        }
        const char* suffix = code == 'K'   ? " const"
                             : code == 'P' ? "*"
                             : code == 'R' ? "&"
                             : code == 'O' ? "&&"
                                           : nullptr;
        if (suffix) {
            ++FIn;
            // Qualifiers follow the type they modify, and each level is remembered inner first.
            // "PKc" gives "char", then "char const" (remembered), then "char const*" (remembered).
            return Type() && Append(suffix) && Remember(begin);
        }
        bool reference = false;
        // A bare back-reference is already a remembered span, so it is not stored twice. Any other
        // name, template instances included, is remembered here as a whole type.
        if (!Name(reference)) return false;
        // A back-reference names a type that is remembered already.
        return reference || Remember(begin);
    }

    // A class name; Reference tells that it was a back-reference alone.
    bool Name(bool& Reference) {
        const std::size_t begin = FLength;
        Reference = false;
        // Nested names remember their own prefixes inside Nested.
        if (*FIn == 'N') return Nested();
        if (FIn[0] == 'S' && FIn[1] == 't') {
            FIn += 2;
            if (!Append("std::") || !SourceName()) return false;
        } else if (*FIn == 'S') {
            bool abbreviation = false;
            if (!Substitution(abbreviation)) return false;
            if (*FIn != 'I') {
                // A bare abbreviation such as "Sa" reports Reference false, so TypeBody remembers
                // it as a type.
                Reference = !abbreviation;
                return true;
            }
            return TemplateArgs();
        } else if (!SourceName()) {
            return false;
        }
        if (*FIn != 'I') return true;
        // The template name is remembered before its arguments. "4TBoxIiE" stores "TBox", and
        // TypeBody then stores "TBox<int>".
        return Remember(begin) && TemplateArgs();
    }

    // "N6shapes4TBoxIiEE" stores "shapes" and "shapes::TBox" here. The complete
    // "shapes::TBox<int>" is followed by 'E', so it is left for TypeBody to remember. An empty
    // "NE" fails because first is still true.
    bool Nested() {
        const std::size_t begin = FLength;
        ++FIn;
        bool first = true;
        while (*FIn != 'E') {
            if (*FIn == 'I') {
                // Template arguments before any name have nothing to apply to.
                if (first || !TemplateArgs()) return false;
            } else if (first && FIn[0] == 'S' && FIn[1] == 't') {
                FIn += 2;
                if (!Append("std")) return false;
                first = false;
                continue; // "std" alone is never repeated
            } else if (first && *FIn == 'S') {
                bool abbreviation = false;
                if (!Substitution(abbreviation)) return false;
                first = false;
                continue; // remembered already, or never repeated
            } else {
                if (!first && !Append("::")) return false;
                if (!SourceName()) return false;
            }
            first = false;
            if (*FIn != 'E' && !Remember(begin)) return false;
        }
        ++FIn;
        return !first;
    }

    // A decimal length, then that many characters. The 4096 cap and the strlen check keep the read
    // inside the input.
    bool SourceName() {
        if (!IsDigit(*FIn)) return false;
        std::size_t length = 0;
        while (IsDigit(*FIn)) {
            length = length * 10 + static_cast<std::size_t>(*FIn++ - '0');
            if (length > 4096) return false;
        }
        if (std::strlen(FIn) < length) return false;
        const char* name = FIn;
        FIn += length;
        // The compiler's name for an unnamed namespace.
        if (length > 9 && std::strncmp(name, "_GLOBAL_", 8) == 0 &&
            std::strchr("._$", name[8]) && name[9] == 'N')
            return Append("(anonymous namespace)");
        return Append(name, length);
    }

    // "S_" is index 0, "S0_" is 1, and "SA_" is 11 (A is 10, plus one). The check in the loop
    // stops the number from growing without bound. The later check rejects a reference to a name
    // not yet remembered.
    bool Substitution(bool& Abbreviation) {
        ++FIn; // the 'S'
        Abbreviation = false;
        if (const char* name = Find(kAbbreviations, *FIn)) {
            ++FIn;
            Abbreviation = true;
            return Append(name);
        }
        std::size_t index = 0;
        if (*FIn != '_') {
            // A number in base 36, counting from the second name.
            while (*FIn != '_') {
                const char c = *FIn++;
                if (IsDigit(c))
                    index = index * 36 + static_cast<std::size_t>(c - '0');
                else if (c >= 'A' && c <= 'Z')
                    index = index * 36 + static_cast<std::size_t>(c - 'A' + 10);
                else
                    return false;
                if (index > kMaxSubstitutions) return false;
            }
            ++index;
        }
        ++FIn; // the '_'
        if (index >= static_cast<std::size_t>(FSubstitutionCount)) return false;
        const TSpan span = FSubstitutions[index];
        return Append(FOut + span.Begin, span.End - span.Begin);
    }

    bool TemplateArgs() {
        ++FIn; // the 'I'
        if (!Append("<") || !ArgumentList()) return false;
        // "> >", as written before C++11 and by the runtime still.
        if (FOut[FLength - 1] == '>' && !Append(" ")) return false;
        return Append(">");
    }

    // Arguments up to the closing 'E', separated as in the source.
    bool ArgumentList() {
        bool first = true;
        while (*FIn != 'E') {
            if (!first && !Append(", ")) return false;
            if (!TemplateArg()) return false;
            first = false;
        }
        ++FIn;
        return true;
    }

    bool TemplateArg() {
        if (*FIn == 'L') return Literal();
        // "JiiE" writes "int, int" straight into the enclosing list, counted against the same
        // depth limit as Type.
        if (*FIn == 'J') { // a pack: its arguments in the list itself
            ++FIn;
            if (++FDepth > kMaxDepth) return false;
            const bool read = ArgumentList();
            --FDepth;
            return read;
        }
        return Type();
    }

    // "Li5E" gives "5", "Lj5E" gives "5u", "Lin3E" gives "-3", and "Lb1E" gives "true". A 'b'
    // literal with more than one digit or a sign finds no suffix and fails.
    bool Literal() {
        ++FIn; // the 'L'
        const char code = *FIn;
        if (code == '\0') return false;
        ++FIn;
        const char* digits = FIn;
        const bool negative = *digits == 'n';
        if (negative) ++digits;
        const char* end = digits;
        while (IsDigit(*end))
            ++end;
        if (end == digits || *end != 'E') return false;
        FIn = end + 1;
        if (code == 'b' && end - digits == 1 && !negative)
            return Append(*digits == '0' ? "false" : "true");
        const char* suffix = Find(kIntegerSuffixes, code);
        if (!suffix) return false;
        return (!negative || Append("-")) && Append(digits, static_cast<std::size_t>(end - digits)) &&
               Append(suffix);
    }

    const char* FIn;
    char* FOut;
    std::size_t FCapacity;
    std::size_t FLength = 0;
    TSpan FSubstitutions[kMaxSubstitutions] = {};
    int FSubstitutionCount = 0;
    int FDepth = 0;
};

} // namespace

bool ReadableTypeName(const char* Mangled, char* Name, std::size_t Capacity) {
    // A failed read resets Name to empty, so a partly written name never reaches the caller.
    if (!Name || Capacity == 0) return false;
    Name[0] = '\0';
    if (!Mangled) return false;
    TReader reader(Mangled, Name, Capacity);
    if (reader.Read()) return true;
    Name[0] = '\0';
    return false;
}
