// report_message's routing and report_host_error, seen through what the stand-in host recorded.
#include <gtest/gtest.h>

#include <string>

#include "host_api.h"
#include "messages.h"
#include "standin.h"

namespace {

standin::SessionRecord run(const std::function<void()>& body) { return standin::run_session({}, body); }

}  // namespace

TEST(report_message, routing_table) {
    // A listing value of exactly 1 wins whatever box holds, so {1, 5} shows no box. With any other
    // listing value a nonzero box shows one, of either sign, and a zero box drops the message.
    const struct {
        int listing;
        int box;
        bool to_listing;
        bool to_box;
    } rows[] = {
        {1, 0, true, false},  {1, -1, true, false}, {1, 5, true, false},
        {0, -1, false, true}, {2, -1, false, true}, {-1, 1, false, true},
        {0, 0, false, false}, {2, 0, false, false}, {-1, 0, false, false},
    };
    for (const auto& row : rows) {
        standin::SessionRecord record = run([&] { report_message(row.listing, row.box, "%s>%d", "M", 7); });
        SCOPED_TRACE("listing " + std::to_string(row.listing) + ", box " + std::to_string(row.box));
        EXPECT_EQ(record.listing, row.to_listing ? "\nM>7" : "");
        EXPECT_EQ(record.listing_opens, row.to_listing ? 1 : 0);
        ASSERT_EQ(record.boxes.size(), row.to_box ? 1u : 0u);
        if (row.to_box) {
            EXPECT_EQ(record.boxes[0].lines, std::vector<std::string>{"M>7"});
        }
        EXPECT_TRUE(record.status_history.empty());
    }
}

TEST(report_message, opens_the_listing_window_once_and_writes_line_end_then_text) {
    std::vector<std::string> writes;
    standin::SessionOptions options;
    // The writes are collected one by one because record.listing joins them: the joined text
    // couldn't show that the line end is a write of its own, or that a text with a line end inside
    // goes out in one piece.
    options.on_event = [&writes](const standin::Event& e) {
        if (e.kind == standin::EventKind::listing_write) writes.push_back(e.text);
    };
    standin::SessionRecord record = standin::run_session(options, [] {
        report_message(1, 0, "first\nsecond");
        report_message(1, 0, "third");
    });
    EXPECT_EQ(record.listing_opens, 1);
    EXPECT_EQ(writes, (std::vector<std::string>{"\n", "first\nsecond", "\n", "third"}));
}

TEST(report_message, texts_longer_than_the_usual_buffer_are_not_cut) {
    const std::string name(200, 'N');
    standin::SessionRecord record = run([&] {
        // The formatted line is 242 characters long: 200 for the name and 42 for the three
        // coordinates with their punctuation.
        report_message(1, 0, "%s> ( %.8f , %.8f , %.8f )", name.c_str(), 0.6, 0.0, 0.8);
        report_message(0, -1, "%s", name.c_str());
    });
    EXPECT_EQ(record.listing, "\n" + name + "> ( 0.60000000 , 0.00000000 , 0.80000000 )");
    ASSERT_EQ(record.boxes.size(), 1u);
    EXPECT_EQ(record.boxes[0].lines[0], name);
}

TEST(report_host_error, zero_shows_nothing_and_a_status_shows_its_failure_text) {
    testing::internal::CaptureStderr();
    standin::SessionRecord record = run([] { report_host_error(0); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(record.status_history.empty());
    EXPECT_TRUE(record.boxes.empty());
    EXPECT_EQ(record.listing_opens, 0);

    testing::internal::CaptureStderr();
    // Assigning the new record drops the first session's, so the history checked below holds the
    // texts of these two calls alone.
    record = run([] {
        report_host_error(standin::STATUS_NOT_INITIALIZED);
        // A status the host has no text for still gives a line, with its number in it.
        report_host_error(31337);
    });
    char expected[HOST_FAIL_MESSAGE_SIZE];
    // The expected text is asked of the host and not spelled out, so the test holds whatever its
    // wording is.
    UF_get_fail_message(standin::STATUS_NOT_INITIALIZED, expected);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(expected) + "\nUnknown host status 31337\n");
    EXPECT_EQ(record.status_history, (std::vector<std::string>{expected, "Unknown host status 31337"}));
}
