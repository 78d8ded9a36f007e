// The natural order of lists: the comparison is reflexive, antisymmetric and
// transitive on random triples, and the natural sort leaves every item in
// order against every later one.

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PropsCore.h"
#include "PropsGen.h"
#include "lib/myWStrings.h"

namespace {

// Pieces that meet every rule of the order: case, accents written composed
// and decomposed, letters that fold to two, ignorable characters, digit runs
// with leading zeros and past 64 bits, and the path separators.
const std::vector<std::wstring> Pieces = {L"a",
                                          L"A",
                                          L"b",
                                          L"B",
                                          L"file",
                                          L"File",
                                          L"FILE",
                                          L"x",
                                          L"\x00E9",
                                          L"e\x0301",
                                          L"E",
                                          L"\x00DF",
                                          L"ss",
                                          L"SS",
                                          L"\x00E4",
                                          L"\x00C4",
                                          L"-",
                                          L"_",
                                          L" ",
                                          L".",
                                          L"'",
                                          L"\\",
                                          L"/",
                                          L":",
                                          L"\xFF46",
                                          L"\xFF11",
                                          L"0",
                                          L"00",
                                          L"1",
                                          L"01",
                                          L"9",
                                          L"10",
                                          L"007",
                                          L"99999999999999999999",
                                          L"9223372036854775807",
                                          L"9223372036854775808",
                                          L"\x00C5",
                                          L"\x212B",
                                          L"\x00AD",
                                          L"\xFF76\xFF9E",
                                          L"\x30AC",
                                          L"\x3000",
                                          L"\x0131",
                                          L"I"};

// Builds a name from zero to five parts, since Below(6) gives 0 to 5, so an empty name can occur.
// Each part is a single random character without line breaks in about 10 of 100 cases. It is a
// decimal number from 0 to 999 in about 18 of 100 cases (20 of the remaining 90). Otherwise it is
// one of Pieces.
std::wstring RandomName(TPropRandom& Random) {
    std::wstring text;
    for (size_t n = Random.Below(6); n > 0; --n) {
        if (Random.Chance(10))
            text += RandomChar(Random, {.LineBreaks = false});
        else if (Random.Chance(20))
            text += std::to_wstring(Random.Below(1000));
        else
            text += Random.Pick(Pieces);
    }
    return text;
}

// A text changed Text: one piece changed, added or taken away.
std::wstring Near(TPropRandom& Random, const std::wstring& Text) {
    std::wstring changed = Text;
    // The position runs from 0 to size inclusive, so an insertion can append at the end. The erase
    // and flip cases step back from the end position, so they always touch an existing unit.
    const size_t at = Random.Below(changed.size() + 1);
    switch (Random.Below(4)) {
    case 0:
        changed.insert(at, Random.Pick(Pieces));
        break;
    case 1:
        // On an empty text this case and the next leave the text unchanged, so a near text can
        // equal its source.
        if (!changed.empty()) changed.erase(at == changed.size() ? at - 1 : at, 1);
        break;
    case 2:
        if (!changed.empty()) {
            const size_t k = at == changed.size() ? at - 1 : at;
            // Flipping bit 0x20 swaps the case of ASCII letters ('a' 0x61 and 'A' 0x41), but other
            // units become unrelated characters. For example '0' (0x30) turns into the control
            // 0x10, and a space turns into a NUL unit inside the text.
            changed[k] = static_cast<wchar_t>(changed[k] ^ 0x20);
        }
        break;
    default:
        // This case replaces the whole text with a fresh name, so a near text need not resemble
        // its source at all.
        changed = RandomName(Random);
        break;
    }
    return changed;
}

// The first three texts form the triple that CheckOrder tests for the order laws: a base, a near
// text of it, and a near text of either the base or the second text. Then 2 to 10 further items
// follow. Each is, half the time, near a text already in the list (extras included), which gives
// the sort close pairs and duplicates.
TPropInput Texts(TPropRandom& Random) {
    TPropInput input;
    const std::wstring base = RandomName(Random);
    input.Texts.push_back(base);
    input.Texts.push_back(Near(Random, base));
    input.Texts.push_back(Near(Random, Random.Chance(50) ? base : input.Texts.back()));
    for (size_t n = 2 + Random.Below(9); n > 0; --n)
        input.Texts.push_back(Random.Chance(50) ? Near(Random, Random.Pick(input.Texts))
                                                : RandomName(Random));
    return input;
}

// Reduces a comparison result of any magnitude to -1, 0 or 1, so that results such as 3 and -1
// compare by direction only; Sign(-7) is -1.
int Sign(int Value) {
    return (Value > 0) - (Value < 0);
}

std::string Relation(const std::wstring& A, const std::wstring& B) {
    const int r = Sign(NaturalComparePath(A, B));
    return Show(A) + (r < 0 ? " < " : r > 0 ? " > " : " = ") + Show(B);
}

TPropVerdict CheckOrder(const TPropInput& Input) {
    // Relies on the generator giving at least three texts; Texts always gives 5 to 13.
    const std::vector<std::wstring> triple(Input.Texts.begin(), Input.Texts.begin() + 3);
    for (const std::wstring& x : triple)
        if (NaturalComparePath(x, x) != 0) return Fail("reflexive", Relation(x, x));
    for (const std::wstring& x : triple)
        for (const std::wstring& y : triple)
            if (Sign(NaturalComparePath(x, y)) != -Sign(NaturalComparePath(y, x)))
                return Fail("antisymmetric", Relation(x, y) + " but " + Relation(y, x));
    for (const std::wstring& x : triple)
        for (const std::wstring& y : triple)
            for (const std::wstring& z : triple) {
                const int xy = NaturalComparePath(x, y);
                const int yz = NaturalComparePath(y, z);
                const int xz = NaturalComparePath(x, z);
                // Fails when x ≤ y and y ≤ z but x > z, or when one of the two is strict yet x ≥
                // z. The loops visit every ordered triple, repeats included. So x = y, y = z with
                // x < z is caught as the reversed triple z, y, x, where the antisymmetry already
                // checked forces z > x.
                if (xy <= 0 && yz <= 0 && (xz > 0 || ((xy < 0 || yz < 0) && xz >= 0)))
                    return Fail("transitive",
                                Relation(x, y) + ", " + Relation(y, z) + " but " + Relation(x, z));
            }

    const std::vector<std::wstring> items(Input.Texts.begin() + 3, Input.Texts.end());
    TMyWStrings list;
    for (const std::wstring& item : items)
        list.Add(item);
    // The result must hold the same items with the same counts (is_permutation), and every pair is
    // compared, not only neighbours, so the test does not lean on the transitivity checked above.
    list.SortNatural();
    std::vector<std::wstring> sorted;
    for (int i = 0; i < list.Count(); ++i)
        sorted.push_back(list.Get(i));
    if (!std::is_permutation(sorted.begin(), sorted.end(), items.begin(), items.end()))
        return Fail("sort", "the sort lost or changed items");
    for (size_t i = 0; i < sorted.size(); ++i)
        for (size_t j = i + 1; j < sorted.size(); ++j)
            if (NaturalComparePath(sorted[i], sorted[j]) > 0)
                return Fail("sort", "sorted, yet " + Relation(sorted[i], sorted[j]) + " at " +
                                        std::to_string(i) + " and " + std::to_string(j));
    return Pass();
}

} // namespace

// Registers the generator Texts and the check CheckOrder under the name that RunProperties prints,
// matches against Only and writes into failure records.
void AddNaturalOrderProperties(std::vector<TProperty>& List) {
    List.push_back({"natural.order",
                    "the natural comparison is reflexive, antisymmetric and transitive, and the "
                    "natural sort sorts",
                    Texts, CheckOrder});
}
