/*
 * Turns world values into page coordinate texts several at a time in AVX2 or AVX-512 registers,
 * and reports in a bit mask which texts are certain. Values are loaded as doubles or converted
 * from the bits of extended ones, then mapped to page units with an error bound; a lane is settled
 * only when rounding gives the same digits anywhere within that bound. The batch calls join the
 * lanes' masks into one 64-bit word, bit i for value i, so one call covers at most 64 values. A
 * clear bit leaves that text to the caller, and its slot may hold junk. A width must be checked
 * with available() before it is used; off x86 nothing is settled.
 */
#include "pdf/axisbatch.h"

#include <array>

#include "pdf/fixedpoint.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// The intrinsics exist only on x86. Elsewhere this stays undefined and the stubs at the end are
// built, which settle nothing.
#define TARVELIN_AXISBATCH 1
#endif

namespace tarvelin::axisbatch {

#ifdef TARVELIN_AXISBATCH

// The processor is asked once per width and the answer kept in a static. Callers rely on it before
// any other call here, since those functions are compiled to AVX2 or AVX-512 instructions that an
// older processor cannot execute.
bool available(width w)
{
    static const bool four = __builtin_cpu_supports("avx2");
    // Eight needs AVX2 as well, because the wide loops hand their last four values to the AVX2
    // code. The BW part is for the 8-bit and 16-bit arithmetic on 512-bit registers in writeeight.
    static const bool eight =
        four && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return w == width::four ? four : eight;
}

namespace {

// Each lane's mapping: one axis's in every lane, or a mix.
struct lanemaps {
    __m256d middle;
    __m256d ratio;
    // The bound on a lane's page value is worlderror * |world| + fixederror + relativeerror *
    // |page|, so these two must come from the same axis as the lane's middle and ratio.
    __m256d worlderror;
    __m256d fixederror;
};

// Writes the texts of four world values and returns bit k set for each lane k whose text is
// certain. If no lane settles, it returns before touching texts or lengths; otherwise all four
// slots get 16 bytes and a length, so the caller must overwrite those of the open lanes
// afterwards, not before.
__attribute__((target("avx2"), always_inline)) inline unsigned writefour(const __m256d world,
                                                                         const lanemaps& map,
                                                                         char (*texts)[32],
                                                                         std::uint8_t* lengths)
{
    // -0.0 has only the sign bit set, so and-not with it gives the absolute value.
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
    // The value must exceed its own error by more than 1e-5, so the sign of v is certain and
    // values close to zero stay open.
    ok =
        _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_sub_pd(a, _mm256_set1_pd(1e-5)), error, _CMP_GT_OQ));

    // 10^(4 - m) and 10^-s (s = 4 - m decimals of k), by the magnitude.
    const __m256d ge100 = _mm256_cmp_pd(a, _mm256_set1_pd(100.0), _CMP_GE_OQ);
    const __m256d ge1000 = _mm256_cmp_pd(a, _mm256_set1_pd(1000.0), _CMP_GE_OQ);
    const __m256d ge1e4 = _mm256_cmp_pd(a, _mm256_set1_pd(1e4), _CMP_GE_OQ);
    const __m256d ge1e5 = _mm256_cmp_pd(a, _mm256_set1_pd(1e5), _CMP_GE_OQ);
    // The blends run from the lowest threshold to the highest, and a later one overrides the
    // earlier, so the order matters. For a = 1234.567 the masks for 100 and 1000 are set, which
    // leaves p = 100, inverse = 0.01 and dropped = 100.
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

    // Rounds to the nearest k by adding a half and flooring. With a = 123.456789 and p = 1000,
    // half is 123457.289, k is 123457 and rest is 0.289.
    const __m256d half = _mm256_add_pd(_mm256_mul_pd(a, p), _mm256_set1_pd(0.5));
    const __m256d k = _mm256_floor_pd(half);
    const __m256d rest = _mm256_sub_pd(half, k);
    const __m256d margin = _mm256_add_pd(
        _mm256_add_pd(_mm256_mul_pd(error, p),
                      _mm256_mul_pd(_mm256_set1_pd(numtextdetail::estimatedkept), half)),
        _mm256_set1_pd(numtextdetail::estimatedfloor));
    // If rest lies farther than margin from both 0 and 1, no value within the error floors to
    // another k. A near tie fails: 12.34565 with p = 10^4 gives half close to 123457.0 and rest
    // close to 0 or 1, so the lane stays open.
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(rest, margin, _CMP_GT_OQ));
    ok = _mm256_and_pd(ok,
                       _mm256_cmp_pd(rest, _mm256_sub_pd(_mm256_set1_pd(1.0), margin), _CMP_LT_OQ));

    // k = whole * 10^s + kept decimals; the text shows whole, a point and
    // frac = k * 10^m - whole * 10^4, all exact integers in double
    // (the small addend only keeps an exact multiple from flooring low).
    const __m256d whole =
        _mm256_floor_pd(_mm256_add_pd(_mm256_mul_pd(k, inverse), _mm256_set1_pd(1e-7)));
    // Continuing with k = 123457, inverse = 0.001 and dropped = 10: whole is 123 and frac is
    // 1234570 - 1230000 = 4570, for the text 123.4570. There are four decimals whatever the
    // magnitude; the places that k does not hold become zeros.
    const __m256d frac =
        _mm256_sub_pd(_mm256_mul_pd(k, dropped), _mm256_mul_pd(whole, _mm256_set1_pd(1e4)));
    // The digit steps below have room for four digits of whole, so values from 10^4 up stay open
    // although the range test above lets them pass. This is checked after rounding: 9999.996
    // rounds to k = 1000000 and whole = 10000, which must not settle.
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(whole, _mm256_set1_pd(10000.0), _CMP_LT_OQ));
    // The sign is dropped when the digits round to zero: -0.00002 gives k = 0 and the text 0.0000,
    // not -0.0000.
    const __m256d negative = _mm256_and_pd(_mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_LT_OQ),
                                           _mm256_cmp_pd(k, _mm256_setzero_pd(), _CMP_NEQ_OQ));

    const auto settled = static_cast<unsigned>(_mm256_movemask_pd(ok));
    // Leaving here saves the digit work and leaves the caller's slots as they were.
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
    // The truncating conversion is exact here, as whole and frac are already integers, and the AND
    // with ok has turned open lanes into zero.
    const __m128i frac32 = _mm256_cvttpd_epi32(fracsafe);
    __m256i x = _mm256_or_si256(_mm256_cvtepu32_epi64(whole32),
                                _mm256_slli_epi64(_mm256_cvtepu32_epi64(frac32), 32));
    // Each 32-bit half below 10^4: its hundreds (v * 10486 >> 20 is v / 100
    // there) and the rest, in 16-bit halves.
    const __m256i hundreds = _mm256_srli_epi32(_mm256_mullo_epi32(x, _mm256_set1_epi32(10486)), 20);
    // The hundreds go in the low 16 bits and the remainder in the high 16, so that on this
    // little-endian processor the leading digits come first in memory. For 1234 the hundreds are
    // 12 and the remainder 34.
    x = _mm256_or_si256(
        hundreds,
        _mm256_slli_epi32(_mm256_sub_epi32(x, _mm256_mullo_epi32(hundreds, _mm256_set1_epi32(100))),
                          16));
    // Each 16-bit part below 100: its tens (v * 103 >> 10 is v / 10 there)
    // and units, in bytes; then the digits' characters.
    const __m256i tens = _mm256_srli_epi16(_mm256_mullo_epi16(x, _mm256_set1_epi16(103)), 10);
    // The same split once more within each 16-bit part, tens in the low byte: 12 and 34 become the
    // bytes 1, 2, 3, 4, already in reading order.
    x = _mm256_or_si256(
        tens,
        _mm256_slli_epi16(_mm256_sub_epi16(x, _mm256_mullo_epi16(tens, _mm256_set1_epi16(10))), 8));
    x = _mm256_add_epi8(x, _mm256_set1_epi8('0'));

    // Digits of whole: 1 + (whole >= 10) + (whole >= 100) + (whole >= 1000).
    const __m256i w64 = _mm256_cvtepu32_epi64(whole32);
    // A true comparison is -1 in the lane, so subtracting it adds one. For 123 the limits 9 and 99
    // are passed, giving 3 digits; zero still counts as one digit.
    __m256i digits = _mm256_set1_epi64x(1);
    for (const long long limit : {9LL, 99LL, 999LL}) {
        digits = _mm256_sub_epi64(digits, _mm256_cmpgt_epi64(w64, _mm256_set1_epi64x(limit)));
    }
    const __m256i sign = _mm256_and_si256(_mm256_castpd_si256(negative), _mm256_set1_epi64x(1));
    // The index of the decimal point in the text, which is also the number of characters before
    // it: 1 to 5 for a settled lane.
    const __m256i point = _mm256_add_epi64(sign, digits);
    // The text in two 64-bit halves, first char in the lowest byte, as
    // numtextdetail::scaledchars puts it together.
    const __m256i tail =
        _mm256_or_si256(_mm256_set1_epi64x('.'), _mm256_slli_epi64(_mm256_srli_epi64(x, 32), 8));
    // Shifts out the leading zeros, which sit in the lowest bytes: 123 is held as 0123 and moves
    // down 4 - 3 = 1 byte, leaving 123 with zero bytes above it.
    const __m256i wholechars =
        _mm256_srlv_epi64(_mm256_and_si256(x, _mm256_set1_epi64x(0xFFFFFFFF)),
                          _mm256_slli_epi64(_mm256_sub_epi64(_mm256_set1_epi64x(4), digits), 3));
    // The minus sign, if there is one, takes byte 0, the whole digits start right after it and the
    // point with its decimals follows at byte point. The parts never overlap, so OR is enough to
    // join them. For -123.4570, point is 4 and this half holds -123.457.
    const __m256i low = _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(_mm256_castpd_si256(negative), _mm256_set1_epi64x('-')),
                        _mm256_sllv_epi64(wholechars, _mm256_slli_epi64(sign, 3))),
        _mm256_sllv_epi64(tail, _mm256_slli_epi64(point, 3)));
    // The bytes of tail that the shift into low pushed out at the top. With point = 4 that is one
    // byte, the final 0 of -123.4570; with point up to 3 the whole tail fitted and this half is
    // zero.
    const __m256i high = _mm256_srlv_epi64(
        tail, _mm256_slli_epi64(_mm256_sub_epi64(_mm256_set1_epi64x(8), point), 3));

    // Interleaving puts each value's low and high half side by side as 16 consecutive bytes.
    // Unpacking works within the 128-bit halves of the register, which is why the lanes come out
    // as 0 and 2, then 1 and 3.
    const __m256i even = _mm256_unpacklo_epi64(low, high);  // lanes 0 and 2
    const __m256i odd = _mm256_unpackhi_epi64(low, high);   // lanes 1 and 3
    _mm_storeu_si128(reinterpret_cast<__m128i*>(texts[0]), _mm256_castsi256_si128(even));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(texts[1]), _mm256_castsi256_si128(odd));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(texts[2]), _mm256_extracti128_si256(even, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(texts[3]), _mm256_extracti128_si256(odd, 1));
    // The lengths are the characters before the point plus five, for the point and its four
    // decimals. They go through memory to be narrowed from 64 bits to a byte each.
    alignas(32) long long lengthof[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lengthof),
                       _mm256_add_epi64(point, _mm256_set1_epi64x(5)));
    for (int i = 0; i < 4; ++i) {
        lengths[i] = static_cast<std::uint8_t>(lengthof[i]);
    }
    return settled;
}

// The value of each lane by its magnitude: values[0] below 100, values[1]
// from 100, and so on, the masks marking 100, 1000, 10^4 and 10^5 reached.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512d bymagnitude(
    const __mmask8 (&masks)[4], const std::array<double, 5>& values)
{
    __m512d r = _mm512_set1_pd(values[0]);
    // The masks are nested, since reaching 1000 means reaching 100 too, so the last mask set
    // decides: 1234 has masks 0 and 1 set and ends with values[2].
    for (int i = 0; i < 4; ++i) {
        r = _mm512_mask_blend_pd(masks[i], r,
                                 _mm512_set1_pd(values[static_cast<std::size_t>(i) + 1]));
    }
    return r;
}

// writefour's steps on eight values in AVX-512 registers, line for line.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline unsigned writeeight(
    const __m512d world, const mapping& map, char (*texts)[32], std::uint8_t* lengths)
{
    const __m512d v =
        _mm512_mul_pd(_mm512_sub_pd(world, _mm512_set1_pd(map.middle)), _mm512_set1_pd(map.ratio));
    const __m512d a = _mm512_abs_pd(v);
    const __m512d error = _mm512_add_pd(
        _mm512_add_pd(_mm512_mul_pd(_mm512_set1_pd(map.worlderror), _mm512_abs_pd(world)),
                      _mm512_set1_pd(map.fixederror)),
        _mm512_mul_pd(_mm512_set1_pd(numtextdetail::relativeerror), a));
    // Comparisons give one bit per lane in a mask register here, so ok is already the mask to
    // return, with no movemask step.
    __mmask8 ok = _mm512_cmp_pd_mask(a, _mm512_set1_pd(999000.0), _CMP_LT_OQ) &
                  _mm512_cmp_pd_mask(error, _mm512_set1_pd(1e-6), _CMP_LT_OQ) &
                  _mm512_cmp_pd_mask(_mm512_sub_pd(a, _mm512_set1_pd(1e-5)), error, _CMP_GT_OQ);

    const __mmask8 ge100 = _mm512_cmp_pd_mask(a, _mm512_set1_pd(100.0), _CMP_GE_OQ);
    const __mmask8 ge1000 = _mm512_cmp_pd_mask(a, _mm512_set1_pd(1000.0), _CMP_GE_OQ);
    const __mmask8 ge1e4 = _mm512_cmp_pd_mask(a, _mm512_set1_pd(1e4), _CMP_GE_OQ);
    const __mmask8 ge1e5 = _mm512_cmp_pd_mask(a, _mm512_set1_pd(1e5), _CMP_GE_OQ);
    const __mmask8 masks[4] = {ge100, ge1000, ge1e4, ge1e5};
    const __m512d p = bymagnitude(masks, {1e4, 1e3, 1e2, 1e1, 1.0});
    const __m512d inverse = bymagnitude(masks, {1e-4, 1e-3, 1e-2, 1e-1, 1.0});
    const __m512d dropped = bymagnitude(masks, {1.0, 1e1, 1e2, 1e3, 1e4});

    // With the scale bits of this immediate at zero, roundscale floors to a whole number, as
    // _mm256_floor_pd does in writefour.
    constexpr int down = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    const __m512d half = _mm512_add_pd(_mm512_mul_pd(a, p), _mm512_set1_pd(0.5));
    const __m512d k = _mm512_roundscale_pd(half, down);
    const __m512d rest = _mm512_sub_pd(half, k);
    const __m512d margin = _mm512_add_pd(
        _mm512_add_pd(_mm512_mul_pd(error, p),
                      _mm512_mul_pd(_mm512_set1_pd(numtextdetail::estimatedkept), half)),
        _mm512_set1_pd(numtextdetail::estimatedfloor));
    ok &= _mm512_cmp_pd_mask(rest, margin, _CMP_GT_OQ) &
          _mm512_cmp_pd_mask(rest, _mm512_sub_pd(_mm512_set1_pd(1.0), margin), _CMP_LT_OQ);

    const __m512d whole =
        _mm512_roundscale_pd(_mm512_add_pd(_mm512_mul_pd(k, inverse), _mm512_set1_pd(1e-7)), down);
    const __m512d frac =
        _mm512_sub_pd(_mm512_mul_pd(k, dropped), _mm512_mul_pd(whole, _mm512_set1_pd(1e4)));
    ok &= _mm512_cmp_pd_mask(whole, _mm512_set1_pd(10000.0), _CMP_LT_OQ);
    const __mmask8 negative = _mm512_cmp_pd_mask(v, _mm512_setzero_pd(), _CMP_LT_OQ) &
                              _mm512_cmp_pd_mask(k, _mm512_setzero_pd(), _CMP_NEQ_OQ);

    // Zeroing by mask does the work of writefour's AND with ok. There is no early return in this
    // version: all eight slots and lengths are written even if no lane settles.
    const __m256i whole32 = _mm512_cvttpd_epi32(_mm512_maskz_mov_pd(ok, whole));
    const __m256i frac32 = _mm512_cvttpd_epi32(_mm512_maskz_mov_pd(ok, frac));
    __m512i x = _mm512_or_si512(_mm512_cvtepu32_epi64(whole32),
                                _mm512_slli_epi64(_mm512_cvtepu32_epi64(frac32), 32));
    const __m512i hundreds = _mm512_srli_epi32(_mm512_mullo_epi32(x, _mm512_set1_epi32(10486)), 20);
    x = _mm512_or_si512(
        hundreds,
        _mm512_slli_epi32(_mm512_sub_epi32(x, _mm512_mullo_epi32(hundreds, _mm512_set1_epi32(100))),
                          16));
    const __m512i tens = _mm512_srli_epi16(_mm512_mullo_epi16(x, _mm512_set1_epi16(103)), 10);
    x = _mm512_or_si512(
        tens,
        _mm512_slli_epi16(_mm512_sub_epi16(x, _mm512_mullo_epi16(tens, _mm512_set1_epi16(10))), 8));
    x = _mm512_add_epi8(x, _mm512_set1_epi8('0'));

    const __m512i w64 = _mm512_cvtepu32_epi64(whole32);
    __m512i digits = _mm512_set1_epi64(1);
    for (const long long limit : {9LL, 99LL, 999LL}) {
        // The comparison yields a mask rather than -1 lanes, so one is added under the mask
        // instead of subtracting.
        digits =
            _mm512_mask_add_epi64(digits, _mm512_cmpgt_epi64_mask(w64, _mm512_set1_epi64(limit)),
                                  digits, _mm512_set1_epi64(1));
    }
    const __m512i sign = _mm512_maskz_set1_epi64(negative, 1);
    const __m512i point = _mm512_add_epi64(sign, digits);
    const __m512i tail =
        _mm512_or_si512(_mm512_set1_epi64('.'), _mm512_slli_epi64(_mm512_srli_epi64(x, 32), 8));
    const __m512i wholechars =
        _mm512_srlv_epi64(_mm512_and_si512(x, _mm512_set1_epi64(0xFFFFFFFF)),
                          _mm512_slli_epi64(_mm512_sub_epi64(_mm512_set1_epi64(4), digits), 3));
    const __m512i low =
        _mm512_or_si512(_mm512_or_si512(_mm512_maskz_set1_epi64(negative, '-'),
                                        _mm512_sllv_epi64(wholechars, _mm512_slli_epi64(sign, 3))),
                        _mm512_sllv_epi64(tail, _mm512_slli_epi64(point, 3)));
    const __m512i high = _mm512_srlv_epi64(
        tail, _mm512_slli_epi64(_mm512_sub_epi64(_mm512_set1_epi64(8), point), 3));

    const __m512i even = _mm512_unpacklo_epi64(low, high);  // lanes 0, 2, 4, 6
    const __m512i odd = _mm512_unpackhi_epi64(low, high);   // lanes 1, 3, 5, 7
    // Stores 16 of a slot's 32 bytes. A settled text has at most ten characters, as in -9999.9900,
    // and the bytes after it are zero.
    const auto store = [&](int slot, __m128i text) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(texts[slot]), text);
    };
    store(0, _mm512_extracti32x4_epi32(even, 0));
    store(1, _mm512_extracti32x4_epi32(odd, 0));
    store(2, _mm512_extracti32x4_epi32(even, 1));
    store(3, _mm512_extracti32x4_epi32(odd, 1));
    store(4, _mm512_extracti32x4_epi32(even, 2));
    store(5, _mm512_extracti32x4_epi32(odd, 2));
    store(6, _mm512_extracti32x4_epi32(even, 3));
    store(7, _mm512_extracti32x4_epi32(odd, 3));
    // The conversion keeps the low byte of each 64-bit lane, and the store writes exactly eight
    // bytes, one length per slot.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(lengths),
                     _mm512_cvtepi64_epi8(_mm512_add_epi64(point, _mm512_set1_epi64(5))));
    return ok;
}

// static_cast<double> of four or eight extended values in memory, from
// their bits in vector registers (extendedtodouble's steps, lane by lane):
// the x87 way loads and stores each value on its own, and the vector load
// of the stored doubles then waits for all of them. A value whose double is
// not normal (zero among them) or whose encoding lacks the explicit leading
// bit becomes NaN (or, rounded past the largest double, infinity, as the x87
// store makes it), which no lane settles, so the scalar route converts it.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512d eightdoubles(
    const long double* worlds)
{
    // The two 64-byte loads below take four values each, which holds only where an extended value
    // is padded to 16 bytes. fourdoubles depends on the same layout.
    static_assert(sizeof(long double) == 16);
    // Value j's significand is 64-bit word 2j, its sign and exponent the low
    // 16 bits of word 2j + 1 (the other 48 are padding).
    const __m512i first = _mm512_loadu_si512(worlds);
    const __m512i second = _mm512_loadu_si512(worlds + 4);
    const __m512i significand =
        _mm512_permutex2var_epi64(first, _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14), second);
    const __m512i top = _mm512_and_si512(
        _mm512_permutex2var_epi64(first, _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15), second),
        _mm512_set1_epi64(0xFFFF));
    // Extended exponent bias 16383, double bias 1023: 16383 - 1023 = 15360.
    const __m512i exponent = _mm512_sub_epi64(_mm512_and_si512(top, _mm512_set1_epi64(0x7FFF)),
                                              _mm512_set1_epi64(15360));
    // Infinity and NaN carry the exponent 0x7FFF, which becomes 17407 after the bias change and
    // fails the upper limit, so both come out as NaN.
    const __mmask8 normal = _mm512_cmpgt_epi64_mask(exponent, _mm512_setzero_si512()) &
                            _mm512_cmplt_epi64_mask(exponent, _mm512_set1_epi64(2047)) &
                            _mm512_cmplt_epi64_mask(significand, _mm512_setzero_si512());
    // (The leading bit is the sign bit of the 64-bit integer.)
    const __m512i kept = _mm512_srli_epi64(significand, 11);
    // Up where the 11 bits dropped are over half, or half and kept is odd.
    const __m512i up = _mm512_srli_epi64(
        _mm512_add_epi64(_mm512_add_epi64(_mm512_and_si512(significand, _mm512_set1_epi64(0x7FF)),
                                          _mm512_set1_epi64(0x3FF)),
                         _mm512_and_si512(kept, _mm512_set1_epi64(1))),
        11);
    // The mask removes the leading bit, which a double leaves implicit. The round-up is added to
    // the assembled bits, so a carry out of a fraction of all ones runs into the exponent, as it
    // should. For 1.0 the exponent is 16383 - 15360 = 1023, the fraction is 0 and the bits are
    // 0x3FF0000000000000.
    const __m512i bits = _mm512_add_epi64(
        _mm512_add_epi64(_mm512_slli_epi64(_mm512_srli_epi64(top, 15), 63),
                         _mm512_slli_epi64(exponent, 52)),
        _mm512_add_epi64(_mm512_and_si512(kept, _mm512_set1_epi64((std::int64_t{1} << 52) - 1)),
                         up));
    return _mm512_castsi512_pd(
        _mm512_mask_mov_epi64(_mm512_set1_epi64(0x7FF8000000000000), normal, bits));
}

// eightdoubles' steps on four values in AVX2 registers.
__attribute__((target("avx2"), always_inline)) inline __m256d fourdoubles(const long double* worlds)
{
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(worlds));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(worlds + 2));
    // Words 0 and 2 of each, then 1 and 3, in the values' order.
    const __m256i significand =
        _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(first, second), 0xD8);
    // Unpacking yields the values in the order 0, 2, 1, 3; the permutation 0xD8 swaps the middle
    // two back.
    const __m256i top =
        _mm256_and_si256(_mm256_permute4x64_epi64(_mm256_unpackhi_epi64(first, second), 0xD8),
                         _mm256_set1_epi64x(0xFFFF));
    const __m256i exponent = _mm256_sub_epi64(_mm256_and_si256(top, _mm256_set1_epi64x(0x7FFF)),
                                              _mm256_set1_epi64x(15360));
    // The leading bit is the sign bit of the 64-bit integer.
    const __m256i normal =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi64(exponent, _mm256_setzero_si256()),
                                          _mm256_cmpgt_epi64(_mm256_set1_epi64x(2047), exponent)),
                         _mm256_cmpgt_epi64(_mm256_setzero_si256(), significand));
    const __m256i kept = _mm256_srli_epi64(significand, 11);
    const __m256i up = _mm256_srli_epi64(
        _mm256_add_epi64(_mm256_add_epi64(_mm256_and_si256(significand, _mm256_set1_epi64x(0x7FF)),
                                          _mm256_set1_epi64x(0x3FF)),
                         _mm256_and_si256(kept, _mm256_set1_epi64x(1))),
        11);
    // Sign, exponent and fraction are added rather than ORed, so that the round-up can carry from
    // the fraction into the exponent.
    const __m256i bits = _mm256_add_epi64(
        _mm256_add_epi64(_mm256_slli_epi64(_mm256_srli_epi64(top, 15), 63),
                         _mm256_slli_epi64(exponent, 52)),
        _mm256_add_epi64(_mm256_and_si256(kept, _mm256_set1_epi64x((std::int64_t{1} << 52) - 1)),
                         up));
    return _mm256_castsi256_pd(
        _mm256_blendv_epi8(_mm256_set1_epi64x(0x7FF8000000000000), bits, normal));
}

}  // namespace

namespace {

// Where a batch's values come from: extended values in memory, converted
// from their bits, or their doubles.
struct extendedvalues {
    const long double* at;
};
struct doublevalues {
    const double* at;
};
// The overloads of eightof and fourof choose the load by the type of the source, so each batch
// loop is written once as a template for both kinds of input.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512d eightof(
    const extendedvalues& from, std::size_t i)
{
    return eightdoubles(from.at + i);
}
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512d eightof(
    const doublevalues& from, std::size_t i)
{
    return _mm512_loadu_pd(from.at + i);
}
__attribute__((target("avx2"), always_inline)) inline __m256d fourof(const extendedvalues& from,
                                                                     std::size_t i)
{
    return fourdoubles(from.at + i);
}
__attribute__((target("avx2"), always_inline)) inline __m256d fourof(const doublevalues& from,
                                                                     std::size_t i)
{
    return _mm256_loadu_pd(from.at + i);
}

// Settles values in fours and puts the mask of the group starting at i in bits i to i + 3. A
// remainder of one to three values is not read; its bits stay clear, so the caller sees those
// values as open.
template <typename values>
__attribute__((target("avx2"))) std::uint64_t fourbatch(const values& from, std::size_t n,
                                                        const mapping& map, char (*texts)[32],
                                                        std::uint8_t* lengths)
{
    const lanemaps lanes{_mm256_set1_pd(map.middle), _mm256_set1_pd(map.ratio),
                         _mm256_set1_pd(map.worlderror), _mm256_set1_pd(map.fixederror)};
    std::uint64_t settled = 0;
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
        settled |=
            static_cast<std::uint64_t>(writefour(fourof(from, i), lanes, texts + i, lengths + i))
            << i;
    }
    return settled;
}

// Takes sixteens, then at most one eight, then leaves the rest to fourbatch: n = 60 is 48 + 8 + 4.
// As in fourbatch, a remainder of up to three values keeps clear bits.
template <typename values>
__attribute__((target("avx512f,avx512bw"))) std::uint64_t widebatch(
    const values& from, std::size_t n, const mapping& map, char (*texts)[32], std::uint8_t* lengths)
{
    std::uint64_t settled = 0;
    std::size_t i = 0;
    // Sixteen at a time where there are: the two eights' steps are
    // independent, and side by side each fills the other's waits.
    for (; i + 16 <= n; i += 16) {
        const __m512d first = eightof(from, i);
        const __m512d second = eightof(from, i + 8);
        const std::uint64_t a = writeeight(first, map, texts + i, lengths + i);
        const std::uint64_t b = writeeight(second, map, texts + i + 8, lengths + i + 8);
        // b belongs to the values from i + 8, so it moves up by 8 before both move to i. For n =
        // 64 the last pass has i = 48 and fills bits 48 to 63.
        settled |= (a | b << 8) << i;
    }
    for (; i + 8 <= n; i += 8) {
        settled |=
            static_cast<std::uint64_t>(writeeight(eightof(from, i), map, texts + i, lengths + i))
            << i;
    }
    // Besides skipping an empty call, the test keeps the shift below 64: after a full batch of 64,
    // i is 64, and shifting by that much is undefined.
    if (i < n) {
        settled |= fourbatch(values{from.at + i}, n - i, map, texts + i, lengths + i) << i;
    }
    return settled;
}

}  // namespace

// n must be at most 64, the width of the returned mask. This wrapper is itself compiled for AVX2,
// so even the choice between the widths may only run where available(width::four) holds, and
// width::eight needs its own check.
__attribute__((target("avx2"))) std::uint64_t writemany(const long double* worlds, std::size_t n,
                                                        const mapping& map, char (*texts)[32],
                                                        std::uint8_t* lengths, width w)
{
    const extendedvalues from{worlds};
    return w == width::eight ? widebatch(from, n, map, texts, lengths)
                             : fourbatch(from, n, map, texts, lengths);
}

// The same contract as writemany, for values that are doubles already. They are loaded as they
// are, so a zero stays zero here and can settle, whereas the conversion from extended bits turns
// it into NaN.
__attribute__((target("avx2"))) std::uint64_t writedoubles(const double* w, std::size_t n,
                                                           const mapping& map, char (*texts)[32],
                                                           std::uint8_t* lengths, width wd)
{
    const doublevalues from{w};
    return wd == width::eight ? widebatch(from, n, map, texts, lengths)
                              : fourbatch(from, n, map, texts, lengths);
}

static __attribute__((target("avx512f,avx512bw"))) void todoubleswide(const long double* worlds,
                                                                      std::size_t n, double* out)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        _mm512_storeu_pd(out + i, eightdoubles(worlds + i));
    }
    for (; i + 4 <= n; i += 4) {
        _mm256_storeu_pd(out + i, fourdoubles(worlds + i));
    }
}

// Fills out only for full groups of four: with n = 7, out[4] to out[6] are left untouched. Values
// whose double is not normal, zero included, arrive as NaN, so a caller must convert the remainder
// and those values itself.
__attribute__((target("avx2"))) void todoubles(const long double* worlds, std::size_t n,
                                               double* out, width w)
{
    if (w == width::eight) {
        todoubleswide(worlds, n, out);
        return;
    }
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
        _mm256_storeu_pd(out + i, fourdoubles(worlds + i));
    }
}

// Writes the four coordinates of two points in one pass, in the order x1, y1, x2, y2. Each lane
// takes its own mapping from the same position in maps. The result is writefour's: bits 0 to 3,
// with nothing written when it is 0.
__attribute__((target("avx2"))) unsigned writepoints(const long double& x1, const long double& y1,
                                                     const long double& x2, const long double& y2,
                                                     const pointmaps& maps, char (*texts)[32],
                                                     std::uint8_t* lengths)
{
    // Plain casts rather than fourdoubles, since the four values come by separate references; a
    // coordinate of exactly zero therefore stays zero and can settle.
    const double w[4] = {static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                         static_cast<double>(y2)};
    const lanemaps lanes{_mm256_loadu_pd(maps.middle), _mm256_loadu_pd(maps.ratio),
                         _mm256_loadu_pd(maps.worlderror), _mm256_loadu_pd(maps.fixederror)};
    return writefour(_mm256_loadu_pd(w), lanes, texts, lengths);
}

#else

// With false for both widths, callers that ask first never reach the stubs below.
bool available(width)
{
    return false;
}

// An empty mask means no value is settled, so a caller that does get here works out every text by
// its scalar route.
std::uint64_t writemany(const long double*, std::size_t, const mapping&, char (*)[32],
                        std::uint8_t*, width)
{
    return 0;
}

// Leaves out untouched, so its contents must not be read after this version.
void todoubles(const long double*, std::size_t, double*, width) {}

std::uint64_t writedoubles(const double*, std::size_t, const mapping&, char (*)[32], std::uint8_t*,
                           width)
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
