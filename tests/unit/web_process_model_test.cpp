/*
 * Checks, for every process model, which earlier pane each of five panes shares its web process
 * with.
 */
#include "browse/web_process_model.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace orvanta;

TEST(WebProcessModel, EachPaneJoinsTheFirstPaneOfItsGroup) {
    // An empty partner: the pane joins nobody.
    const std::optional<int> own;
    struct Case {
        WebProcessModel model;
        std::array<std::optional<int>, 5> partner;  // panes 0..4
    };
    // The first pane of a group has no partner itself; with shops_share pane 1 leads and 2 to 4
    // name it.
    const Case cases[] = {
        {WebProcessModel::one_per_pane, {own, own, own, own, own}},
        {WebProcessModel::shops_share, {own, own, 1, 1, 1}},
        {WebProcessModel::all_share, {own, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.model));
        for (int k = 0; k < 5; ++k) EXPECT_EQ(web_process_partner(k, c.model), c.partner[k]) << "pane " << k;
    }
}
