// What the heap-leak checker costs: a million allocate-and-free pairs of
// small blocks through it (this program is built with it, so operator new is
// the checker's), beside the same loop on the runtime's default allocator
// (malloc, on which the runtime's own operator new sits) and on the bare
// system calls that the checker is built on. Rounds are interleaved and the
// medians compared, so the ratios survive a noisy machine.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr int kPairs = 1000000;
constexpr int kRounds = 11;
constexpr std::size_t kSizes[8] = {16, 24, 32, 40, 48, 64, 96, 128};

// Keeps the compiler from dropping a pair that has no visible effect.
void* volatile GLast = nullptr;

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / frequency;
}

template <class TAllocate, class TFree> double Round(TAllocate Allocate, TFree Free) {
    const double start = Now();
    for (int i = 0; i < kPairs; ++i) {
        void* p = Allocate(kSizes[i & 7]);
        *static_cast<volatile char*>(p) = 1;
        GLast = p;
        Free(p);
    }
    return Now() - start;
}

double Median(std::vector<double> Times) {
    std::sort(Times.begin(), Times.end());
    return Times[Times.size() / 2];
}

} // namespace

int main() {
    std::vector<double> checker, runtime, system;
    for (int r = 0; r < kRounds; ++r) {
        runtime.push_back(
            Round([](std::size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); }));
        checker.push_back(Round([](std::size_t n) { return ::operator new(n); },
                                [](void* p) { ::operator delete(p); }));
        system.push_back(Round([](std::size_t n) { return GlobalAlloc(GMEM_FIXED, n); },
                               [](void* p) { GlobalFree(p); }));
    }
    const double c = Median(checker), m = Median(runtime), s = Median(system);
    const double perPair = 1e9 / kPairs;
    std::printf("%d allocate-and-free pairs of 16 to 128 bytes, median of %d rounds\n", kPairs,
                kRounds);
    std::printf("  runtime's default allocator (malloc/free): %8.1f ms  %6.1f ns a pair\n", m * 1e3,
                m * perPair);
    std::printf("  bare GlobalAlloc/GlobalFree:               %8.1f ms  %6.1f ns a pair\n", s * 1e3,
                s * perPair);
    std::printf("  through the heap-leak checker:             %8.1f ms  %6.1f ns a pair\n", c * 1e3,
                c * perPair);
    std::printf("checker / default allocator: %.2f\n", c / m);
    std::printf("checker / bare GlobalAlloc:  %.2f\n", c / s);
    return 0;
}
