#pragma once
#include "TFspcf.h"

// 手牌查看: the checkout's view of its group, with the split of TFspcf. After a dissolve that
// takes out the tag the checkout was opened for, that tag heads the checkout's group; the
// checkout reads GroupMainTag() and rebuilds its bill when Changed().
class TFjzspcf : public TFspcf {
    Q_OBJECT
public:
    TFjzspcf(TagDesk desk, const QString& groupMainTag, const QString& checkoutTag, QWidget* parent = nullptr);

    QString GroupMainTag() const { return m_groupMainTag; }
    bool Changed() const { return m_changed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Committed(bool dissolved, const QStringList& tags) override;

private:
    QString m_groupMainTag;
    QString m_checkoutTag;
    bool m_changed = false;
};
