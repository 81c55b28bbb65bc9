#pragma once
#include "TagDesk.h"
#include <QDialog>

class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// 手牌拆分: the group of a main tag as a tree; double-clicked members move to the split area,
// which is then dissolved (each tag its own group) or regrouped (under the first one taken).
class TFspcf : public QDialog {
    Q_OBJECT
public:
    TFspcf(TagDesk desk, const QString& mainTag, QWidget* parent = nullptr);

    QTreeWidget* RzTreeView1;
    QListWidget* RzListView1;  // the split area
    QPushButton* RzBitBtn1;    // 解散已分手牌[F2]
    QPushButton* RzBitBtn2;    // 重组已分手牌[F3]
    QPushButton* RzBitBtn3;    // 关闭[Esc]

    void RzTreeView1DblClick(QTreeWidgetItem* node);
    void RzBitBtn1Click();  // dissolve
    void RzBitBtn2Click();  // regroup
    QStringList SplitTags() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // After a committed change; the dialog closes afterwards.
    virtual void Committed(bool dissolved, const QStringList& tags);
    void BuildTree();

    TagDesk m_desk;
    QString m_mainTag;
};
