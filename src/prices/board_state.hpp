#pragma once
// The price board as it stands: what each shop's page gave, when it was
// read, the amount wanted, and from these its lines and the line that says
// how fresh they are. Plain C++: the board widget shows what this holds.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/page_rows.hpp"
#include "browse/shop_find.hpp"
#include "prices/board.hpp"

namespace orvanta {

class BoardState {
public:
    explicit BoardState(const std::array<std::string, shop_count>& captions);

    void clear();  // a new text: every shop loading, nothing read
    void shop_loading(int shop);
    void shop_failed(int shop);
    // `read_at`: when, as the freshness line writes it ("12:04").
    void shop_read(int shop, const RowsRead& rows, std::string read_at);
    // "Amount wanted" as typed: false where the text is no amount (then
    // nothing is wanted); an empty text wants nothing and is fine.
    bool set_wanted(std::string_view typed);

    const std::vector<BoardLine>& lines() const { return lines_; }
    // "SwagVault 12:04 · EGRICH 12:04 · MySuperSales … · BroGame –": when
    // each shop's page was read; "…" while it loads or is read, "–" where it
    // could not be.
    std::string freshness() const;

private:
    void update();

    std::vector<ShopRows> shops_;
    std::array<std::string, shop_count> read_at_{};
    std::optional<std::int64_t> wanted_;
    std::vector<BoardLine> lines_;
};

}  // namespace orvanta
