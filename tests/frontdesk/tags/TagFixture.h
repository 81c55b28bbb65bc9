#pragma once
#include "../BookingFixture.h"

// The booking catalogue and tags, plus free tags H1 to H6 (免费手牌: no admission items, area "01") and helpers
// to issue tags into groups and to book ordinary lines.
class TagTest : public BookingTest {
protected:
    void SetUp() override;

    // Issues the tags as one group under the first, at the server time. Fails the test on error.
    void issueGroup(const QStringList& tags);
    // An ordinary line (item YL01) booked on the tag in the group of mainTag.
    void addLine(const QString& lineId, const QString& tag, const QString& mainTag);
    QString mainOf(const QString& tag) const;
    int statusOf(const QString& tag) const;
    // fth and xfhb of every open line, "fth>xfhb" by line number.
    QStringList lineGroups() const;
    int logCount() const;
};
