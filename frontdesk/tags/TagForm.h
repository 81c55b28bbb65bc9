#pragma once
#include "TagChange.h"
#include "dialogs/FormParts.h"
#include <QString>
#include <functional>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Small parts the tag dialogs share (with MakeButton and MakeEdit of every form).
// Shows a refused or failed change in the tip box; a database error also goes to the log.
void ShowChangeFailure(const TagChange& change, const char* what, QWidget* parent);
// Runs a lookup that may throw DbError: shows the database's text and returns false then.
bool ShowDbError(const std::function<void()>& work, QWidget* parent);
