#include "ui/HeapCheckerClassName.h"
#include "ui/HeapCheckerTypeName.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <typeinfo>

namespace {

constexpr std::size_t kMaxTypeName = 4096;

// The program's own image, as its section headers describe it. A read that
// these ranges allow cannot fault, and the guess reads nothing else.
class TImage {
  public:
    TImage() {
        FBase = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
        auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(FBase);
        auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(FBase + dos->e_lfanew);
        FSections = IMAGE_FIRST_SECTION(nt);
        FCount = nt->FileHeader.NumberOfSections;
    }
    std::uintptr_t Base() const { return FBase; }

    // The readable bytes from P to the end of its section; 0 outside them.
    std::size_t ReadableFrom(std::uintptr_t P) const {
        for (WORD i = 0; i < FCount; ++i) {
            const IMAGE_SECTION_HEADER& s = FSections[i];
            if (!(s.Characteristics & IMAGE_SCN_MEM_READ)) continue;
            if (s.Characteristics & IMAGE_SCN_MEM_DISCARDABLE) continue;
            const std::uintptr_t start = FBase + s.VirtualAddress;
            const std::size_t size = s.Misc.VirtualSize ? s.Misc.VirtualSize : s.SizeOfRawData;
            if (P >= start && P - start < size) return size - (P - start);
        }
        return 0;
    }
    // Length readable bytes at P, which is aligned for a pointer.
    bool Holds(std::uintptr_t P, std::size_t Length) const {
        return P % alignof(void*) == 0 && ReadableFrom(P) >= Length;
    }
    // A zero-terminated text of at most kMaxTypeName characters lies at P.
    bool HoldsText(std::uintptr_t P) const {
        std::size_t limit = ReadableFrom(P);
        if (limit > kMaxTypeName + 1) limit = kMaxTypeName + 1;
        return limit && std::memchr(reinterpret_cast<const void*>(P), '\0', limit) != nullptr;
    }

  private:
    std::uintptr_t FBase;
    const IMAGE_SECTION_HEADER* FSections;
    WORD FCount;
};

std::uintptr_t WordAt(std::uintptr_t P) {
    return *reinterpret_cast<const std::uintptr_t*>(P);
}

template <class T> std::uintptr_t TypeInfoVTable() {
    return WordAt(reinterpret_cast<std::uintptr_t>(&typeid(T)));
}

#if defined(_MSC_VER)

bool CopyName(const char* Source, char* Name, std::size_t Capacity) {
    const std::size_t length = std::strlen(Source);
    if (length == 0 || length >= Capacity) return false;
    std::memcpy(Name, Source, length + 1);
    return true;
}

// What the slot before a vtable points at.
struct TCompleteObjectLocator {
    std::uint32_t Signature;
    std::uint32_t Offset; // of the vtable's part inside the complete object
    std::uint32_t ConstructorOffset;
    std::int32_t TypeDescriptor; // an image offset on x64, the address on x86
    std::int32_t ClassDescriptor;
    std::int32_t Self; // x64 only
};

struct TAnyClass {
    virtual ~TAnyClass() = default;
};

// The type information of the complete object whose vtable is at VTable.
const std::type_info* ClassTypeInfo(const TImage& Image, std::uintptr_t VTable) {
    if (!Image.Holds(VTable - sizeof(void*), sizeof(void*))) return nullptr;
    const std::uintptr_t at = WordAt(VTable - sizeof(void*));
    if (!Image.Holds(at, sizeof(TCompleteObjectLocator))) return nullptr;
    const auto locator = reinterpret_cast<const TCompleteObjectLocator*>(at);
    if (locator->Offset != 0) return nullptr;
#if defined(_WIN64)
    if (locator->Signature != 1 || Image.Base() + locator->Self != at) return nullptr;
    const std::uintptr_t descriptor = Image.Base() + locator->TypeDescriptor;
#else
    if (locator->Signature != 0) return nullptr;
    const std::uintptr_t descriptor = static_cast<std::uint32_t>(locator->TypeDescriptor);
#endif
    // A type descriptor is a type_info: its vtable, a cache, the decorated name.
    if (!Image.Holds(descriptor, 2 * sizeof(void*))) return nullptr;
    if (WordAt(descriptor) != TypeInfoVTable<TAnyClass>()) return nullptr;
    if (!Image.HoldsText(descriptor + 2 * sizeof(void*))) return nullptr;
    return reinterpret_cast<const std::type_info*>(descriptor);
}

bool NameOf(const TImage& Image, std::uintptr_t VTable, char* Name, std::size_t Capacity) {
    const std::type_info* info = ClassTypeInfo(Image, VTable);
    if (!info) return false;
    // The runtime's undecorated name, with "class " or "struct " in front.
    const char* name = info->name();
    if (!name) return false;
    if (std::strncmp(name, "class ", 6) == 0)
        name += 6;
    else if (std::strncmp(name, "struct ", 7) == 0)
        name += 7;
    return CopyName(name, Name, Capacity);
}

#else

// A class's type information has the vtable of one of the runtime's three
// kinds of class: no base, one public base at the start, any other bases.
struct TRootClass {
    virtual ~TRootClass() = default;
};
struct TSingleBaseClass : TRootClass {};
struct TOtherRootClass {
    virtual ~TOtherRootClass() = default;
};
struct TMultipleBaseClass : TRootClass, TOtherRootClass {};

bool IsClassTypeInfo(std::uintptr_t VTable) {
    return VTable == TypeInfoVTable<TRootClass>() || VTable == TypeInfoVTable<TSingleBaseClass>() ||
           VTable == TypeInfoVTable<TMultipleBaseClass>();
}

// The mangled name of the class of the complete object whose vtable is at
// VTable. The two slots before a vtable hold the offset to the object's top
// and the type information: its vtable, then the name.
const char* MangledName(const TImage& Image, std::uintptr_t VTable) {
    if (!Image.Holds(VTable - 2 * sizeof(void*), 2 * sizeof(void*))) return nullptr;
    if (WordAt(VTable - 2 * sizeof(void*)) != 0) return nullptr;
    const std::uintptr_t info = WordAt(VTable - sizeof(void*));
    if (!Image.Holds(info, 2 * sizeof(void*))) return nullptr;
    if (!IsClassTypeInfo(WordAt(info))) return nullptr;
    const std::uintptr_t name = WordAt(info + sizeof(void*));
    if (!Image.HoldsText(name)) return nullptr;
    // A leading "*" marks a name that is local to its unit.
    const char* text = reinterpret_cast<const char*>(name);
    return *text == '*' ? text + 1 : text;
}

bool NameOf(const TImage& Image, std::uintptr_t VTable, char* Name, std::size_t Capacity) {
    const char* mangled = MangledName(Image, VTable);
    if (!mangled) return false;
    return ReadableTypeName(mangled, Name, Capacity);
}

#endif

} // namespace

bool GuessClassName(const void* VTable, char* Name, std::size_t Capacity) {
    if (!Name || Capacity == 0) return false;
    Name[0] = '\0';
    const TImage image;
    if (NameOf(image, reinterpret_cast<std::uintptr_t>(VTable), Name, Capacity)) return true;
    Name[0] = '\0';
    return false;
}
