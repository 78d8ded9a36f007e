// The class-name guess on objects and pointers of this test program: it reads
// its own image as the checker reads pelk's.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "TestHelpers.h"
#include "ui/HeapCheckerClassName.h"

namespace shapes {

struct TShape {
    virtual ~TShape() = default;
    int Corners = 0;
};
struct TCircle : TShape {};
struct TTag {
    int Tag = 7;
};
struct TLabelledCircle : TCircle, TTag {};
// A virtual base still leaves the vptr first in the object, but its vtable differs in layout from
// TCircle's.
struct TVirtualCircle : virtual TShape {};
template <class T> struct TBox : TShape { T Value{}; };
struct TOtherFace {
    virtual ~TOtherFace() = default;
};
// TOtherFace is polymorphic too, so a TTwoFaced object also holds a second vptr that does not
// start it.
struct TTwoFaced : TShape, TOtherFace {};

} // namespace shapes

namespace {

// Builds one static T on first call and returns its first pointer-sized word, which for these
// polymorphic classes the tests take as the vtable pointer. Being static, the object outlives the
// test, so later calls give the same address; the image-wide scan below relies on that for its
// comparison.
template <class T> const void* VTableOf() {
    static const T object{};
    return *reinterpret_cast<const void* const*>(&object);
}

// The buffer starts as "untouched", so a failed guess that did not clear it would show up: the
// check demands an empty name exactly when the guess fails. Capacity may be less than the 256
// bytes held, to test fitting, but must not exceed them.
std::string Guess(const void* VTable, std::size_t Capacity = 256) {
    char name[256] = "untouched";
    const bool named = GuessClassName(VTable, name, Capacity);
    EXPECT_EQ(named, name[0] != '\0') << "a name exactly when the guess succeeds";
    return name;
}

// VTable is a function rather than a value, so each static object is built only when its case
// runs.
struct TNamedCase {
    const char* Name;
    const void* (*VTable)();
    const char* ClassName;
};
using test_support::operator<<;

class ClassNameTest : public testing::TestWithParam<TNamedCase> {};

TEST_P(ClassNameTest, NamesTheClassAsWrittenInTheSource) {
    EXPECT_EQ(Guess(GetParam().VTable()), GetParam().ClassName);
}

INSTANTIATE_TEST_SUITE_P(
    HeapCheckerClassName, ClassNameTest,
    testing::Values(
        TNamedCase{"NoBase", &VTableOf<shapes::TShape>, "shapes::TShape"},
        TNamedCase{"OneBase", &VTableOf<shapes::TCircle>, "shapes::TCircle"},
        TNamedCase{"TwoBases", &VTableOf<shapes::TLabelledCircle>, "shapes::TLabelledCircle"},
        TNamedCase{"VirtualBase", &VTableOf<shapes::TVirtualCircle>, "shapes::TVirtualCircle"},
        TNamedCase{"Template", &VTableOf<shapes::TBox<int>>, "shapes::TBox<int>"}),
    [](const testing::TestParamInfo<TNamedCase>& Info) { return std::string(Info.param.Name); });

// Its address lies in the image's code, not among its vtables.
int GFunction() {
    return 1;
}

// First pointers of blocks that are not objects of a polymorphic class.
struct TNotAVTableCase {
    const char* Name;
    const void* (*Pointer)();
};

class NotAVTableTest : public testing::TestWithParam<TNotAVTableCase> {};

TEST_P(NotAVTableTest, LeavesTheNameEmpty) {
    EXPECT_EQ(Guess(GetParam().Pointer()), "");
}

INSTANTIATE_TEST_SUITE_P(
    HeapCheckerClassName, NotAVTableTest,
    testing::Values(
        TNotAVTableCase{"Null", [] { return static_cast<const void*>(nullptr); }},
        TNotAVTableCase{"TheOldImageBase", [] { return reinterpret_cast<const void*>(0x400000); }},
        TNotAVTableCase{"TheImageHeaders",
                        [] { return static_cast<const void*>(GetModuleHandleW(nullptr)); }},
        TNotAVTableCase{"AText", [] { return static_cast<const void*>("not an object"); }},
        TNotAVTableCase{"AFunction", [] { return reinterpret_cast<const void*>(&GFunction); }},
        TNotAVTableCase{"TheHeap",
                        [] {
                            // Static, so the block outlives the call. make_unique of an array
                            // value-initialises it, so the pointer two words in points at zeros on
                            // the heap.
                            static const auto block = std::make_unique<std::uint64_t[]>(4);
                            return static_cast<const void*>(block.get() + 2);
                        }},
        TNotAVTableCase{"AVTablePlusOneByte",
                        [] {
                            // One byte past a real vtable: a misaligned address that is not a
                            // vtable's start.
                            return static_cast<const void*>(
                                static_cast<const char*>(VTableOf<shapes::TShape>()) + 1);
                        }},
        TNotAVTableCase{"TheMiddleOfAVTable",
                        [] {
                            // One pointer into the vtable: an entry rather than its start.
                            return static_cast<const void*>(
                                static_cast<const void* const*>(VTableOf<shapes::TShape>()) + 1);
                        }},
        // The vtable of a base that does not start the object.
        TNotAVTableCase{"ASecondaryVTable",
                        [] {
                            // The cast to TOtherFace reaches the second subobject, whose first
                            // word is its own vtable pointer.
                            static const shapes::TTwoFaced object{};
                            return *reinterpret_cast<const void* const*>(
                                static_cast<const shapes::TOtherFace*>(&object));
                        }}),
    [](const testing::TestParamInfo<TNotAVTableCase>& Info) {
        return std::string(Info.param.Name);
    });

// The local holds a real vtable pointer, but its own address is on the stack, not in the image.
TEST(HeapCheckerClassName, AStackAddressNamesNothing) {
    const void* vtable = VTableOf<shapes::TShape>();
    EXPECT_EQ(Guess(&vtable), "");
}

TEST(HeapCheckerClassName, ANameThatDoesNotFitIsLeftEmpty) {
    // Five bytes hold at most four characters and the terminator; sizeof "shapes::TShape" is 15,
    // just the 14 characters and the terminator.
    EXPECT_EQ(Guess(VTableOf<shapes::TShape>(), 5), "");
    EXPECT_EQ(Guess(VTableOf<shapes::TShape>(), sizeof "shapes::TShape"), "shapes::TShape");
}

// Every pointer-sized word of the image taken as a vtable: the guess never
// faults, and it names at least the vtables of this test's classes.
TEST(HeapCheckerClassName, EveryAddressInTheImageIsReadSafely) {
    const auto base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
    const auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
    int named = 0;
    bool shapeNamed = false;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
        const auto& s = sections[i];
        // A section with no recorded VirtualSize falls back to its size on disk.
        const std::size_t size = s.Misc.VirtualSize ? s.Misc.VirtualSize : s.SizeOfRawData;
        // One pointer past each end as well.
        for (std::size_t at = 0; at <= size + sizeof(void*); at += sizeof(void*)) {
            // At the last step p is one pointer past the section's end: for a size of 0x1000 the
            // loop reaches 0x1008.
            const void* p = base + s.VirtualAddress + at;
            char name[256];
            if (!GuessClassName(p, name, sizeof name)) continue;
            ++named;
            shapeNamed = shapeNamed ||
                         (p == VTableOf<shapes::TShape>() && std::string(name) == "shapes::TShape");
        }
    }
    EXPECT_TRUE(shapeNamed);
    EXPECT_GT(named, 5);
}

} // namespace
