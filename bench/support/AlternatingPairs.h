#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kivo::bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The medians of runs of a and b, one of each per iteration in an order that alternates so that
// neither always runs on the other's warm caches, after one unmeasured pair that fills them. Each
// run answers its time, or a negative number when it failed, which ends the benchmark with an
// error (and no medians).
inline std::optional<std::pair<double, double>> alternatingPairs(benchmark::State& state, const std::function<double()>& a,
                                                                 const std::function<double()>& b)
{
    a();
    b();
    std::vector<double> as, bs;
    bool aFirst = false;
    for (auto _ : state) {
        double ta = 0, tb = 0;
        if (aFirst) {
            ta = a();
            tb = b();
        } else {
            tb = b();
            ta = a();
        }
        aFirst = !aFirst;
        if (ta < 0 || tb < 0) {
            state.SkipWithError("a run failed");
            return std::nullopt;
        }
        as.push_back(ta);
        bs.push_back(tb);
    }
    return std::pair{median(as), median(bs)};
}

} // namespace kivo::bench
