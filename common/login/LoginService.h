#pragma once
#include <QList>
#include <QString>

class TFdm;
struct LoginState;

// One operator of the login list.
struct OperatorEntry {
    QString Code;
    QString Name;
};

// The outcome of an operator's code and password check, with the text the forms show.
enum class OperatorCheck { Ok, EmptyCode, UnknownOperator, StoppedOperator, WrongPassword };
QString OperatorCheckText(OperatorCheck check);

enum class PasswordChange { Changed, EmptyNew, Mismatch, WrongOld, UnknownOperator };
QString PasswordChangeText(PasswordChange change);

inline const QString RightsMissingText = QStringLiteral("加载参数失败,请与系统管理员联系！");

// The checks behind the login, the screen lock, the operator verification and the password
// change. Passwords are compared after trimming both sides; Users.user_pass holds a salted
// hash (an empty column: no password, only an empty entry matches). Throws DbError.
class LoginService {
public:
    explicit LoginService(TFdm& fdm) : m_fdm(fdm) {}

    // Every operator in table order, codes and names trimmed.
    QList<OperatorEntry> Operators();
    // Exactly one Users row, state "可用" (untrimmed), and the right password.
    OperatorCheck CheckOperator(const QString& code, const QString& password);
    // The lookup CheckOperator makes before the password: the code trimmed, as the login takes it,
    // and compared as stored. Ok gives the stored password (hash) when asked.
    OperatorCheck FindOperator(const QString& code, QString* storedPassword = nullptr);
    // The site parameters and the operator's rights into the state; false (the rights all
    // off) when the operator has no single rights row.
    bool LoadOperatorRights(const QString& code, LoginState& state);
    // A second operator authorising a refund: his code and password, a rights row and the
    // state "可用"; the result tells whether he holds xftd. Failures give the check.
    OperatorCheck VerifyAuthoriser(const QString& code, const QString& password, bool& holdsRefundRight);
    // The name of an operator who has a rights row; empty when there is none.
    QString AuthoriserName(const QString& code);
    // Stores a new hash when the old password is right and the new one is given twice.
    PasswordChange ChangePassword(const QString& code, const QString& oldPassword, const QString& newPassword,
                                  const QString& confirmPassword);

    static bool PasswordMatches(const QString& typed, const QString& stored);

private:
    TFdm& m_fdm;
};
