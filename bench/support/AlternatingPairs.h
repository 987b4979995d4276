#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

namespace kivo::bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs two programs once each per iteration, in an order that alternates so that neither always
// runs on the other's warm caches, after one unmeasured pair that fills them. Each run answers its
// time, or a negative number when it failed (which ends the benchmark with an error).
struct AlternatingPairs {
    std::vector<double> first, second;

    bool run(benchmark::State& state, const std::function<double()>& runFirst, const std::function<double()>& runSecond)
    {
        runFirst();
        runSecond();
        bool firstFirst = false;
        for (auto _ : state) {
            double a = 0, b = 0;
            if (firstFirst) {
                a = runFirst();
                b = runSecond();
            } else {
                b = runSecond();
                a = runFirst();
            }
            firstFirst = !firstFirst;
            if (a < 0 || b < 0) {
                state.SkipWithError("a run failed");
                return false;
            }
            first.push_back(a);
            second.push_back(b);
        }
        return true;
    }
};

} // namespace kivo::bench
