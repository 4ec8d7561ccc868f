// The best road's search on the sample tables: the questions players ask
// most (Male, class 00, the statpoints seed 1 rolls, end level 99), and one
// stat and sums of two, three and five against a growing budget.
#include <benchmark/benchmark.h>

#include <string_view>

#include "road/best.h"
#include "road/road.h"

namespace varnoth {
namespace {

// What Base Class and Start give Male class 00 from seed 1.
constexpr StatRow SEED_ONE = {491650, 240358, 81920, 81920, 98304};

BestRequest Question(StatRow weights, int32_t budget) {
  BestRequest request;
  request.gender = Male;
  request.startRow = 0;
  request.startStatpoints = SEED_ONE;
  request.budget = budget;
  request.weights = weights;
  return request;
}

// A sum kept to conditions.
BestRequest Keeping(StatRow weights, int32_t budget,
                    std::array<std::optional<uint32_t>, 5> atLeast) {
  BestRequest request = Question(weights, budget);
  request.atLeast = atLeast;
  return request;
}

BestRequest Reach(std::array<std::optional<uint32_t>, 5> atLeast) {
  BestRequest request = Question({}, 10000);
  request.question = BestQuestion::Reach;
  request.atLeast = atLeast;
  return request;
}

// The road's value (Maximize) or cost (Reach), its bound and whether it is
// proven, as counters beside the time.
void Answer(benchmark::State& state, const BestRequest& request) {
  static const TablePair sample = LoadTablesFrom(VARNOTH_TABLES_DIR).tables;
  BestResult result;
  for (auto _ : state) {
    result = FindBestRoad(sample.classes, sample.cValues, request);
    benchmark::DoNotOptimize(result);
  }
  const bool maximize = request.question == BestQuestion::Maximize;
  state.counters["found"] = !result.road ? 0
                            : maximize   ? double(result.road->value)
                                         : double(result.road->cost);
  state.counters["bound"] = double(result.bound);
  state.counters["proven"] = result.proven;
}

void Questions(benchmark::State& state) {
  const std::optional<uint32_t> none;
  const std::vector<BestRequest> questions = {
      Question({0, 0, 1, 1, 1}, 300),
      Question({0, 0, 2, 0, 1}, 300),
      Question({1, 1, 0, 0, 0}, 100),
      Question({0, 0, 1, 1, 1}, 2000),
      Question({1, 1, 0, 0, 0}, 300),
      Reach({999, 500, none, none, none}),
      Reach({none, none, 60, 60, 60}),
      Reach({none, none, 99, 99, 99}),
      Keeping({1, 1, 0, 0, 0}, 100, {none, none, 15, none, none}),
      Keeping({0, 0, 1, 0, 1}, 300, {500, none, none, none, none}),
  };
  Answer(state, questions[state.range(0)]);
}
// In the order of the table of questions, then sums kept to conditions.
BENCHMARK(Questions)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

// The statpoints Base Class and Start give from seed 1.
StatRow SeedOne(const TablePair& tables, Gender gender, std::string_view code) {
  RandomSource source;
  SeedRandom(source, 1);
  return BaseClassAndStart(gender, tables.classes.rows[*FindClassCode(tables.classes, code)],
                           source);
}

// Questions like them, where the floors matter as much: every level moved
// counted, an end level short of the top, another starting class and the
// other gender.
void LikeQuestions(benchmark::State& state) {
  static const TablePair sample = LoadTablesFrom(VARNOTH_TABLES_DIR).tables;
  const std::optional<uint32_t> none;
  BestRequest reachAll = Reach({none, none, 99, 99, 99});
  reachAll.cost = RoadCost::LevelsMoved;
  BestRequest sumAll = Question({0, 0, 1, 1, 1}, 2000);
  sumAll.cost = RoadCost::LevelsMoved;
  BestRequest reachFifty = Reach({none, none, 99, 99, 99});
  reachFifty.endLevel = 50;
  BestRequest sumFifty = Question({0, 0, 1, 1, 1}, 2000);
  sumFifty.endLevel = 50;
  BestRequest courier = Reach({none, none, 99, 99, 99});
  courier.startRow = *FindClassCode(sample.classes, "03");
  courier.startStatpoints = SeedOne(sample, Male, "03");
  BestRequest female = Reach({none, none, 99, 99, 99});
  female.gender = Female;
  female.startStatpoints = SeedOne(sample, Female, "00");
  const std::vector<BestRequest> questions = {reachAll, sumAll,  reachFifty,
                                              sumFifty, courier, female};
  Answer(state, questions[state.range(0)]);
}
BENCHMARK(LikeQuestions)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BestRoad(benchmark::State& state, StatRow weights) {
  Answer(state, Question(weights, static_cast<int32_t>(state.range(0))));
  state.SetComplexityN(state.range(0));
}

void BestPa(benchmark::State& state) { BestRoad(state, {0, 0, 1, 0, 0}); }
void BestPaMaSp(benchmark::State& state) { BestRoad(state, {0, 0, 1, 1, 1}); }
void BestHpMp(benchmark::State& state) { BestRoad(state, {1, 1, 0, 0, 0}); }
// Every stat asked: the most columns, places to park and rows of a front.
void BestAll(benchmark::State& state) { BestRoad(state, {1, 1, 1, 1, 1}); }

// Budgets from 100 to 10000; Complexity() fits the growth.
void Budgets(benchmark::internal::Benchmark* b) {
  for (const int64_t budget : {100, 300, 1000, 2000, 3000, 10000}) b->Arg(budget);
  b->Unit(benchmark::kMillisecond)->Complexity();
}
BENCHMARK(BestPa)->Apply(Budgets);
BENCHMARK(BestPaMaSp)->Apply(Budgets);
BENCHMARK(BestHpMp)->Apply(Budgets);
BENCHMARK(BestAll)->Apply(Budgets);

}  // namespace
}  // namespace varnoth

BENCHMARK_MAIN();
