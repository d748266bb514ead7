#include "pdf/axisbatch.h"

#include "pdf/fixedpoint.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TARVELIN_AXISBATCH 1
#endif

namespace tarvelin::axisbatch {

#ifdef TARVELIN_AXISBATCH

bool available()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

namespace {

// Each lane's mapping: one axis's in every lane, or a mix.
struct lanemaps {
    __m256d middle;
    __m256d ratio;
    __m256d worlderror;
    __m256d fixederror;
};

__attribute__((target("avx2"), always_inline)) inline unsigned writefour(const double* w,
                                                                         const lanemaps& map,
                                                                         char (*texts)[32],
                                                                         std::uint8_t* lengths)
{
    const __m256d world = _mm256_loadu_pd(w);
    const __m256d signbit = _mm256_set1_pd(-0.0);
    const __m256d v = _mm256_mul_pd(_mm256_sub_pd(world, map.middle), map.ratio);
    const __m256d a = _mm256_andnot_pd(signbit, v);
    const __m256d error =
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(map.worlderror, _mm256_andnot_pd(signbit, world)),
                                    map.fixederror),
                      _mm256_mul_pd(_mm256_set1_pd(numtextdetail::relativeerror), a));
    // The range the route settles; NaN and infinity fail every test.
    __m256d ok = _mm256_and_pd(_mm256_cmp_pd(a, _mm256_set1_pd(999000.0), _CMP_LT_OQ),
                               _mm256_cmp_pd(error, _mm256_set1_pd(1e-6), _CMP_LT_OQ));
    ok =
        _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_sub_pd(a, _mm256_set1_pd(1e-5)), error, _CMP_GT_OQ));

    // 10^(4 - m) and 10^-s (s = 4 - m decimals of k), by the magnitude.
    const __m256d ge100 = _mm256_cmp_pd(a, _mm256_set1_pd(100.0), _CMP_GE_OQ);
    const __m256d ge1000 = _mm256_cmp_pd(a, _mm256_set1_pd(1000.0), _CMP_GE_OQ);
    const __m256d ge1e4 = _mm256_cmp_pd(a, _mm256_set1_pd(1e4), _CMP_GE_OQ);
    const __m256d ge1e5 = _mm256_cmp_pd(a, _mm256_set1_pd(1e5), _CMP_GE_OQ);
    __m256d p = _mm256_set1_pd(1e4);
    p = _mm256_blendv_pd(p, _mm256_set1_pd(1e3), ge100);
    p = _mm256_blendv_pd(p, _mm256_set1_pd(1e2), ge1000);
    p = _mm256_blendv_pd(p, _mm256_set1_pd(1e1), ge1e4);
    p = _mm256_blendv_pd(p, _mm256_set1_pd(1.0), ge1e5);
    __m256d inverse = _mm256_set1_pd(1e-4);  // 10^-s
    inverse = _mm256_blendv_pd(inverse, _mm256_set1_pd(1e-3), ge100);
    inverse = _mm256_blendv_pd(inverse, _mm256_set1_pd(1e-2), ge1000);
    inverse = _mm256_blendv_pd(inverse, _mm256_set1_pd(1e-1), ge1e4);
    inverse = _mm256_blendv_pd(inverse, _mm256_set1_pd(1.0), ge1e5);
    __m256d dropped = _mm256_set1_pd(1.0);  // 10^m
    dropped = _mm256_blendv_pd(dropped, _mm256_set1_pd(1e1), ge100);
    dropped = _mm256_blendv_pd(dropped, _mm256_set1_pd(1e2), ge1000);
    dropped = _mm256_blendv_pd(dropped, _mm256_set1_pd(1e3), ge1e4);
    dropped = _mm256_blendv_pd(dropped, _mm256_set1_pd(1e4), ge1e5);

    const __m256d half = _mm256_add_pd(_mm256_mul_pd(a, p), _mm256_set1_pd(0.5));
    const __m256d k = _mm256_floor_pd(half);
    const __m256d rest = _mm256_sub_pd(half, k);
    const __m256d margin = _mm256_add_pd(
        _mm256_add_pd(_mm256_mul_pd(error, p),
                      _mm256_mul_pd(_mm256_set1_pd(numtextdetail::estimatedkept), half)),
        _mm256_set1_pd(numtextdetail::estimatedfloor));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(rest, margin, _CMP_GT_OQ));
    ok = _mm256_and_pd(ok,
                       _mm256_cmp_pd(rest, _mm256_sub_pd(_mm256_set1_pd(1.0), margin), _CMP_LT_OQ));

    // k = whole * 10^s + kept decimals; the text shows whole, a point and
    // frac = k * 10^m - whole * 10^4, all exact integers in double
    // (the small addend only keeps an exact multiple from flooring low).
    const __m256d whole =
        _mm256_floor_pd(_mm256_add_pd(_mm256_mul_pd(k, inverse), _mm256_set1_pd(1e-7)));
    const __m256d frac =
        _mm256_sub_pd(_mm256_mul_pd(k, dropped), _mm256_mul_pd(whole, _mm256_set1_pd(1e4)));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(whole, _mm256_set1_pd(10000.0), _CMP_LT_OQ));
    const __m256d negative = _mm256_and_pd(_mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_LT_OQ),
                                           _mm256_cmp_pd(k, _mm256_setzero_pd(), _CMP_NEQ_OQ));

    const auto settled = static_cast<unsigned>(_mm256_movemask_pd(ok));
    if (settled == 0) {
        return 0;
    }
    // Unsettled lanes' numbers may be anything: made harmless before the
    // integer steps, their texts are ignored.
    const __m256d wholesafe = _mm256_and_pd(whole, ok);
    const __m256d fracsafe = _mm256_and_pd(frac, ok);

    // Whole and fraction, four digits each, as one 64-bit lane per value:
    // whole in the low half, frac in the high half.
    const __m128i whole32 = _mm256_cvttpd_epi32(wholesafe);
    const __m128i frac32 = _mm256_cvttpd_epi32(fracsafe);
    __m256i x = _mm256_or_si256(_mm256_cvtepu32_epi64(whole32),
                                _mm256_slli_epi64(_mm256_cvtepu32_epi64(frac32), 32));
    // Each 32-bit half below 10^4: its hundreds (v * 10486 >> 20 is v / 100
    // there) and the rest, in 16-bit halves.
    const __m256i hundreds = _mm256_srli_epi32(_mm256_mullo_epi32(x, _mm256_set1_epi32(10486)), 20);
    x = _mm256_or_si256(
        hundreds,
        _mm256_slli_epi32(_mm256_sub_epi32(x, _mm256_mullo_epi32(hundreds, _mm256_set1_epi32(100))),
                          16));
    // Each 16-bit part below 100: its tens (v * 103 >> 10 is v / 10 there)
    // and units, in bytes; then the digits' characters.
    const __m256i tens = _mm256_srli_epi16(_mm256_mullo_epi16(x, _mm256_set1_epi16(103)), 10);
    x = _mm256_or_si256(
        tens,
        _mm256_slli_epi16(_mm256_sub_epi16(x, _mm256_mullo_epi16(tens, _mm256_set1_epi16(10))), 8));
    x = _mm256_add_epi8(x, _mm256_set1_epi8('0'));

    // Digits of whole: 1 + (whole >= 10) + (whole >= 100) + (whole >= 1000).
    const __m256i w64 = _mm256_cvtepu32_epi64(whole32);
    __m256i digits = _mm256_set1_epi64x(1);
    for (const long long limit : {9LL, 99LL, 999LL}) {
        digits = _mm256_sub_epi64(digits, _mm256_cmpgt_epi64(w64, _mm256_set1_epi64x(limit)));
    }
    const __m256i sign = _mm256_and_si256(_mm256_castpd_si256(negative), _mm256_set1_epi64x(1));
    const __m256i point = _mm256_add_epi64(sign, digits);
    // The text in two 64-bit halves, first char in the lowest byte, as
    // numtextdetail::scaledchars puts it together.
    const __m256i tail =
        _mm256_or_si256(_mm256_set1_epi64x('.'), _mm256_slli_epi64(_mm256_srli_epi64(x, 32), 8));
    const __m256i wholechars =
        _mm256_srlv_epi64(_mm256_and_si256(x, _mm256_set1_epi64x(0xFFFFFFFF)),
                          _mm256_slli_epi64(_mm256_sub_epi64(_mm256_set1_epi64x(4), digits), 3));
    const __m256i low = _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(_mm256_castpd_si256(negative), _mm256_set1_epi64x('-')),
                        _mm256_sllv_epi64(wholechars, _mm256_slli_epi64(sign, 3))),
        _mm256_sllv_epi64(tail, _mm256_slli_epi64(point, 3)));
    const __m256i high = _mm256_srlv_epi64(
        tail, _mm256_slli_epi64(_mm256_sub_epi64(_mm256_set1_epi64x(8), point), 3));

    const __m256i even = _mm256_unpacklo_epi64(low, high);  // lanes 0 and 2
    const __m256i odd = _mm256_unpackhi_epi64(low, high);   // lanes 1 and 3
    _mm_storeu_si128(reinterpret_cast<__m128i*>(texts[0]), _mm256_castsi256_si128(even));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(texts[1]), _mm256_castsi256_si128(odd));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(texts[2]), _mm256_extracti128_si256(even, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(texts[3]), _mm256_extracti128_si256(odd, 1));
    alignas(32) long long lengthof[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lengthof),
                       _mm256_add_epi64(point, _mm256_set1_epi64x(5)));
    for (int i = 0; i < 4; ++i) {
        lengths[i] = static_cast<std::uint8_t>(lengthof[i]);
    }
    return settled;
}

}  // namespace

__attribute__((target("avx2"))) std::uint64_t writemany(const long double* worlds, std::size_t n,
                                                        const mapping& map, char (*texts)[32],
                                                        std::uint8_t* lengths)
{
    const lanemaps lanes{_mm256_set1_pd(map.middle), _mm256_set1_pd(map.ratio),
                         _mm256_set1_pd(map.worlderror), _mm256_set1_pd(map.fixederror)};
    std::uint64_t settled = 0;
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
        // The x87 conversion, one value at a time; the rest four at once.
        const double w[4] = {static_cast<double>(worlds[i]), static_cast<double>(worlds[i + 1]),
                             static_cast<double>(worlds[i + 2]),
                             static_cast<double>(worlds[i + 3])};
        settled |= static_cast<std::uint64_t>(writefour(w, lanes, texts + i, lengths + i)) << i;
    }
    return settled;
}

__attribute__((target("avx2"))) unsigned writepoints(const long double& x1, const long double& y1,
                                                     const long double& x2, const long double& y2,
                                                     const pointmaps& maps, char (*texts)[32],
                                                     std::uint8_t* lengths)
{
    const double w[4] = {static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                         static_cast<double>(y2)};
    const lanemaps lanes{_mm256_loadu_pd(maps.middle), _mm256_loadu_pd(maps.ratio),
                         _mm256_loadu_pd(maps.worlderror), _mm256_loadu_pd(maps.fixederror)};
    return writefour(w, lanes, texts, lengths);
}

#else

bool available()
{
    return false;
}

std::uint64_t writemany(const long double*, std::size_t, const mapping&, char (*)[32],
                        std::uint8_t*)
{
    return 0;
}

unsigned writepoints(const long double&, const long double&, const long double&, const long double&,
                     const pointmaps&, char (*)[32], std::uint8_t*)
{
    return 0;
}

#endif

}  // namespace tarvelin::axisbatch
