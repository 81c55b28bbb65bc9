/*
 * Routes the confirm key and two arrow keys of a paged dialog to its handlers, which look up the
 * page shown when the key arrives, so turning the page needs no new binding.
 */
#include "LinePageKeys.h"
#include "EntryKeys.h"
#include <QCheckBox>
#include <QStackedWidget>

void OnLinePageKeys(EntryKeys& keys, QStackedWidget* pages, QWidget* technicianPage, QCheckBox* requested,
                    QCheckBox* overtime, std::function<void(bool technician)> confirm)
{
    const auto onTechnicianPage = [pages, technicianPage] { return pages->currentWidget() == technicianPage; };
    keys.OnKey(Qt::Key_F2, [onTechnicianPage, confirm = std::move(confirm)] {
        confirm(onTechnicianPage());
        return true;
    });
    for (const auto& [key, box] : {std::pair{int(Qt::Key_Left), requested}, std::pair{int(Qt::Key_Right), overtime}}) {
        keys.OnKey(key, [onTechnicianPage, box] {
            // False leaves the arrow unhandled for whatever has the focus.
            if (!onTechnicianPage()) return false;
            box->toggle();
            return true;
        });
    }
}
