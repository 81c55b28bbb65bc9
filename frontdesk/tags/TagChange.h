#pragma once
#include <QString>
#include <QStringView>
#include <functional>

class TFdm;

// Texts of the tag dialogs that the services give back.
inline constexpr QStringView TagsChangedMeanwhileText = u"手牌已被其他收银点更改,请重新操作！";
inline constexpr QStringView RoomHolderText = u"该手牌正在使用客房,不能进行此操作！";

// The outcome of a change of tags. On failure nothing was written: message is the text for
// the operator, error the database's own text for the log (empty on a refusal). stale: the
// tags are no longer as the dialog read them, so the dialog reads them again.
struct TagChange {
    bool ok = false;
    QString message;
    QString error;
    QString codes;  // the tags written, "|12||15|", for RefreshTags and SendTagsChanged
    QString mainTag;  // a split out of a group: the main tag of the group's rest
    QString joinedMainTag;  // a split out of a group: the main tag of the group the tag joined
    bool stale = false;
    explicit operator bool() const { return ok; }
};

// Runs the change in one transaction. Inside, refuse(text) (or refuseStale(text)) throws, so
// that the whole change rolls back and the text comes back as the message; a database error
// comes back as failedText with the database's text in error.
class TagChangeRun {
public:
    TagChangeRun(TFdm& fdm, QString failedText) : m_fdm(fdm), m_failedText(std::move(failedText)) {}
    TagChange operator()(const std::function<void()>& work);
    [[noreturn]] void refuse(const QString& text);
    [[noreturn]] void refuseStale(const QString& text = TagsChangedMeanwhileText.toString());

private:
    TFdm& m_fdm;
    QString m_failedText;
    QString m_refusal;
    bool m_stale = false;
};

// A refusal without touching the database.
inline TagChange RefusedChange(const QString& message)
{
    TagChange r;
    r.message = message;
    return r;
}
