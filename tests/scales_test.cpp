// The probability papers choose the labels of a scale that fit
// (scales::fittinglabels) by halving over the labels kept so far. It must
// keep exactly the labels the rule names, one at a time: the lower ranks
// first, each kept when it comes no nearer than the gap to any kept before.
#include "papers/scales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using tarvelin::extended;
using tarvelin::scales::scalelabel;

std::vector<bool> bytherule(const std::vector<scalelabel>& labels, int size, extended gap)
{
    std::vector<std::size_t> order(labels.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return labels[a].rank < labels[b].rank; });
    std::vector<bool> kept(labels.size(), false);
    std::vector<std::size_t> placed;
    const auto end = [&](std::size_t i) {
        return labels[i].start + tarvelin::scales::helveticawidth(labels[i].text, size);
    };
    for (const std::size_t i : order) {
        const bool clear = std::all_of(placed.begin(), placed.end(), [&](std::size_t j) {
            return end(i) + gap <= labels[j].start || end(j) + gap <= labels[i].start;
        });
        if (clear) {
            kept[i] = true;
            placed.push_back(i);
        }
    }
    return kept;
}

TEST(Scales, FittingLabelsKeepsWhatTheRuleKeeps)
{
    // Short and empty texts, starts that tie and touch, no gap, a negative
    // one, lists longer than the halving takes.
    const std::vector<std::string> texts = {"1", "10", "0.5", "99.99", "", "\u03b2", "1000"};
    std::mt19937_64 random(21);
    for (int round = 0; round < 20000; ++round) {
        const std::size_t n = random() % (round % 50 == 0 ? 90 : 40);
        const double span = random() % 3 == 0 ? 1 : 20;
        std::vector<scalelabel> labels;
        for (std::size_t i = 0; i < n; ++i) {
            const extended start = random() % 4 == 0
                                       ? static_cast<extended>(random() % 8) / 4
                                       : std::uniform_real_distribution<double>(0, span)(random);
            labels.push_back(
                {texts[random() % texts.size()], start, static_cast<int>(random() % 4)});
        }
        const extended gaps[] = {0, 0.025L, 0.05L, 0.1L, -0.1L};
        const extended gap = gaps[random() % 5];
        const int size = random() % 6 == 0 ? 0 : 7;
        ASSERT_EQ(tarvelin::scales::fittinglabels(labels, size, gap), bytherule(labels, size, gap))
            << "round " << round;
    }
}

}  // namespace
