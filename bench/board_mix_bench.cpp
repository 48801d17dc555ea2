// The price board's lines with "Amount wanted", which the window works out
// anew on every key typed into the field and every shop read: four shops of
// 50 rows each, once with the packages shops sell (1,000, 5,000 and
// 10,000 g) and once with packages chosen to make every cheapest mix long
// (sizes with no common divisor). The whole board is worked out within a
// few milliseconds either way: its mixes share one budget of steps.
//   build/bench/board_mix_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "prices/board.hpp"

namespace {

using namespace orvanta;

std::vector<ShopRows> board(bool hostile) {
    std::vector<ShopRows> shops;
    for (int s = 0; s < 4; ++s) {
        ShopRows shop;
        shop.caption = "Shop " + std::to_string(s);
        shop.state = ShopRows::State::read;
        for (int r = 0; r < 50; ++r) {
            PageRow row;
            row.kind = PageRow::Kind::list_item;
            const std::string cents = std::to_string(10 + r % 90);
            row.text = "Amberwatch " + std::to_string(r) +
                       (hostile ? ": 999,983 g $100." + cents + ", 1,000,003 g $101.00, 7 g $1.00"
                                : ": 1,000 g $12." + cents + ", 5,000 g $58.08, 10,000 g $111.32");
            shop.rows.rows.push_back(row);
        }
        shops.push_back(shop);
    }
    return shops;
}

void BM_Board(benchmark::State& state) {
    const std::vector<ShopRows> shops = board(state.range(0) != 0);
    const std::int64_t wanted = state.range(1);
    for (auto _ : state) benchmark::DoNotOptimize(board_lines(shops, wanted));
}

}  // namespace

BENCHMARK(BM_Board)
    ->ArgNames({"hostile", "wanted"})
    ->ArgsProduct({{0, 1}, {37'500, 1'000'000, 1'000'000'000'000}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
