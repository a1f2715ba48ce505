#pragma once
// Stage 11: a table of four orders (exercise books, pens, pencils) with one row hidden, and a
// ring chart per column showing each order's share of that column in whole percent.
#include <array>
#include <string_view>

namespace erudion::riddles {

inline constexpr std::array<std::string_view, 3> kGoods{{"Тетради", "Ручки", "Карандаши"}};

struct Order {
    std::array<int, 3> counts;
    bool hidden;
};

inline constexpr std::array<Order, 4> kOrders{{
    {{12, 10, 15}, false},
    {{4, 8, 10}, true},
    {{16, 6, 5}, false},
    {{8, 16, 20}, false},
}};

// Share of order `row` in column `col`, in percent, as printed on the ring chart. The numbers
// are chosen so that every share is a whole percent.
constexpr int SharePercent(int row, int col) {
    int total = 0;
    for (const Order& o : kOrders) total += o.counts[col];
    return kOrders[row].counts[col] * 100 / total;
}

}  // namespace erudion::riddles
