#pragma once
#include <QSqlQuery>
#include <QString>

class TFdm;

// The pattern of "column LIKE ? ESCAPE '!'" that finds the text anywhere, "%" and "_" taken literally.
QString LikeContains(const QString& text);

// The items on sale at the desk (not stopped, not hidden, shown at the front desk) whose code,
// name or pinyin initials contain the text (empty: all), of exactly that category when one is
// given, most used first. Rows carry every column of Xfxm and xmlb. Throws DbError.
QSqlQuery SearchSaleItems(TFdm& fdm, const QString& text, const QString& category = QString());

// Copies the stock on hand (kcmx) into the items' stock column, for a site that keeps stock.
// Throws DbError.
void RefreshItemStock(TFdm& fdm);

// Technicians (job title "JS") whose number, name, mobile, pinyin initials or telephone
// contain the text (empty: all): yggh, ygxm, ygxb, kindname. Throws DbError.
QSqlQuery SearchTechnicians(TFdm& fdm, const QString& text);
