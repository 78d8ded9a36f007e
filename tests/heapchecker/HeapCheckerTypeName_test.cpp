// The checker's reader of mangled type names, held against the runtime's own
// demangler on the type names that this compiler writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#if !defined(_MSC_VER)
#include <cxxabi.h>
#endif

#include "TestHelpers.h"
#include "ui/HeapCheckerTypeName.h"

namespace kinds {
// Each kind yields another shape of mangled name: plain and nested names, type and integer
// arguments, flags and packs.
struct TPlain {};
template <class T> struct TBox {};
template <class A, class B> struct TPair {};
template <int N> struct TCount {};
template <long long N> struct TBig {};
template <unsigned N> struct TUnsigned {};
template <bool B> struct TFlag {};
template <class... T> struct TPack {};
struct TOuter {
    struct TInner {};
    template <class T> struct TNested {};
};
} // namespace kinds

// At global scope, so its mangled name has no enclosing namespace.
template <class T> struct TGlobalBox {};

namespace {

using test_support::operator<<;

// In an unnamed namespace, its name reads back with "(anonymous namespace)" as its scope.
struct TUnitLocal {};

// The buffer is filled with 'x' so no stray terminator hides a failure. A failed reading must
// still leave an empty string; it is returned as "<not read>", which no real name can equal.
std::string Readable(const char* Mangled, std::size_t Capacity = 1024) {
    std::vector<char> name(Capacity, 'x');
    const bool read = ReadableTypeName(Mangled, name.data(), Capacity);
    EXPECT_EQ(read, name[0] != '\0') << "a name exactly when it was read";
    return read ? std::string(name.data()) : std::string("<not read>");
}

#if !defined(_MSC_VER)

// With no buffer given, __cxa_demangle allocates the result, which is then freed; a nonzero status
// or null result reads as "<not read>", matching Readable's failure text.
std::string RuntimeReading(const char* Mangled) {
    int status = -1;
    char* readable = abi::__cxa_demangle(Mangled, nullptr, nullptr, &status);
    const std::string text = status == 0 && readable ? readable : "<not read>";
    std::free(readable);
    return text;
}

// typeid gives a type_info that lives for the whole program, so holding a reference is enough.
struct TTypeCase {
    const char* Name;
    const std::type_info& Type;
};

class TypeNameTest : public testing::TestWithParam<TTypeCase> {};

TEST_P(TypeNameTest, ReadsAsTheRuntimeDoes) {
    // On this compiler family name() is the mangled name without its "_Z" prefix, the form the
    // reader takes.
    const char* mangled = GetParam().Type.name();
    EXPECT_EQ(Readable(mangled), RuntimeReading(mangled)) << mangled;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    HeapCheckerTypeName, TypeNameTest,
    testing::Values(
        TTypeCase{"Plain", typeid(kinds::TPlain)},
        TTypeCase{"UnitLocal", typeid(TUnitLocal)},
        TTypeCase{"GlobalTemplate", typeid(TGlobalBox<int>)},
        TTypeCase{"NestedClass", typeid(kinds::TOuter::TInner)},
        TTypeCase{"NestedTemplate", typeid(kinds::TOuter::TNested<kinds::TOuter>)},
        TTypeCase{"Builtins", typeid(kinds::TPack<unsigned long long, wchar_t, char16_t, signed char,
                                                  long double, bool, decltype(nullptr)>)},
        TTypeCase{"PointerToConst", typeid(kinds::TBox<const char*>)},
        TTypeCase{"ConstPointer", typeid(kinds::TBox<const int* const*>)},
        TTypeCase{"References", typeid(kinds::TPair<int&, kinds::TPlain&&>)},
        TTypeCase{"StandardString", typeid(kinds::TBox<std::wstring>)},
        TTypeCase{"StandardVector", typeid(kinds::TBox<std::vector<int>>)},
        TTypeCase{"RepeatedNames", typeid(kinds::TPair<std::wstring, std::wstring>)},
        TTypeCase{"RepeatedPointers", typeid(kinds::TPair<kinds::TPlain*, kinds::TPlain*>)},
        TTypeCase{"Map", typeid(std::map<std::wstring, kinds::TBox<std::wstring>>)},
        TTypeCase{"BoxInABox", typeid(kinds::TBox<kinds::TBox<int>>)},
        TTypeCase{"Integers", typeid(kinds::TPack<kinds::TCount<-3>, kinds::TBig<5>,
                                                 kinds::TUnsigned<7>>)},
        TTypeCase{"Flags", typeid(kinds::TPair<kinds::TFlag<true>, kinds::TFlag<false>>)},
        TTypeCase{"EmptyPack", typeid(kinds::TPack<>)}),
    [](const testing::TestParamInfo<TTypeCase>& Info) { return std::string(Info.param.Name); });
// clang-format on

#endif

TEST(HeapCheckerTypeName, WritesTheNameAsTheSourceHasIt) {
    EXPECT_EQ(Readable("N5kinds4TBoxIPKcEE"), "kinds::TBox<char const*>");
    EXPECT_EQ(Readable("N12_GLOBAL__N_16TLocalE"), "(anonymous namespace)::TLocal");
    // S0_ refers back to kinds::TBox, the second name seen after S_ for kinds. The closing
    // brackets are written "> >" with a space between.
    EXPECT_EQ(Readable("N5kinds4TBoxINS0_IiEEEE"), "kinds::TBox<kinds::TBox<int> >");
}

TEST(HeapCheckerTypeName, LeavesWhatItDoesNotReadEmpty) {
    // Each input fails for its own reason: nothing at all, types other than class names, names cut
    // short, a back-reference with nothing or too little before it, a length past the end, or text
    // after the name.
    for (const char* mangled : {"", "FviE", "A3_i", "N5kinds", "N5kinds4TBoxIiE", "S_",
                                "N5kinds4TBoxIS3_EE", "4TBoxIL", "4TBoxILi", "99TBox",
                                "N5kinds4TBoxIiEEjunk", "Dx"})
        EXPECT_EQ(Readable(mangled), "<not read>") << mangled;
    // Nesting past any real name is refused, not followed down the stack.
    EXPECT_EQ(Readable(("4TBoxI" + std::string(5000, 'J')).c_str()), "<not read>");
    // A run of 5000 P characters nests one type inside the next, growing the depth with the
    // string's length just as the J run above does.
    EXPECT_EQ(Readable(("4TBoxI" + std::string(5000, 'P')).c_str()), "<not read>");
    // Null input fails and still clears the first byte, which starts as 'x' so that the clearing
    // shows.
    char name[8] = "x";
    EXPECT_FALSE(ReadableTypeName(nullptr, name, sizeof name));
    EXPECT_EQ(name[0], '\0');
}

TEST(HeapCheckerTypeName, ANameThatDoesNotFitIsLeftEmpty) {
    const char* mangled = "N5kinds4TBoxIiEE"; // "kinds::TBox<int>", 16 characters
    // Seventeen bytes hold the 16 characters and the terminator; with 16 there is no room for it,
    // so nothing is written.
    EXPECT_EQ(Readable(mangled, 17), "kinds::TBox<int>");
    EXPECT_EQ(Readable(mangled, 16), "<not read>");
}

} // namespace
