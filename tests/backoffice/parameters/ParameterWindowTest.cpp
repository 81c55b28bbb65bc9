/*
 * Operates the parameter window as a user would and checks what its two save buttons, RzBitBtn2
 * and RzBitBtn5, write to xtcs. Data flows from seeded rows into the controls, through ticks and
 * selections, and back into the table when a button is clicked. Each save ends in a modal message,
 * so the answer must be queued with AnswerModals before the click.
 */
#include "../SettingsWindowsFixture.h"
#include "parameters/TFxtcssz.h"
#include <QTest>

namespace {

class ParameterWindowTest : public SettingsWindowsTest {};
DB_TEST_SUITE(ParameterWindowTest);

TEST_P(ParameterWindowTest, ParameterWindowShowsAndSaves)
{
    LogInAsAdmin();
    // Inserted before the window is built, so the controls have a stored port to show: Intvalue 10
    // must select COM10.
    fdm->Run(QStringLiteral("INSERT INTO xtcs (code, Intvalue, Bitvalue, Bitvalue1) VALUES (?, 10, 1, 0)"),
             {QStringLiteral("RF003")});
    TFxtcssz window(main->Desk());
    window.show();
    EXPECT_EQ(window.RzComboBox2->currentText(), QStringLiteral("COM10"));
    EXPECT_TRUE(window.RzCheckBox1->isChecked());  // HYKH
    EXPECT_TRUE(window.RzRadioButton2->isChecked());
    EXPECT_EQ(window.RzSpinEdit5->value(), 10);

    // Exclusive rounding boxes; other boxes leave them alone.
    window.RzCheckBox27->setChecked(true);
    window.RzCheckBox29->setChecked(true);
    EXPECT_FALSE(window.RzCheckBox27->isChecked());
    // A second exclusive pair, independent of the first: ticking 7 clears 6 but must leave 29
    // ticked.
    window.RzCheckBox6->setChecked(true);
    window.RzCheckBox7->setChecked(true);
    EXPECT_FALSE(window.RzCheckBox6->isChecked());
    window.RzCheckBox32->setChecked(true);
    window.RzCheckBox43->setChecked(true);
    EXPECT_TRUE(window.RzCheckBox29->isChecked() && window.RzCheckBox7->isChecked());
    // Unticking 7 must not bring 6 back. With neither ticked, the digits are later saved as
    // "0.00", and box 29 supplies the "+".
    window.RzCheckBox7->setChecked(false);
    EXPECT_FALSE(window.RzCheckBox6->isChecked());

    QString seen;
    AnswerModals({Tip(&seen)});
    window.RzBitBtn2->click();
    EXPECT_EQ(seen, QStringLiteral("保存成功,请重新启动前台软件！"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT Zmvalue || '/' || Zmvalue1 FROM xtcs WHERE code = ?"),
                          {QStringLiteral("JZYSJE")})
                  .toString(),
              QStringLiteral("+/0.00"));

    // Index 2 is the third port, since the list counts from 0 and the stored value from 1; hence
    // the 3 expected in RF003.
    window.RzComboBox2->setCurrentIndex(2);
    AnswerModals({Tip(&seen)});
    window.RzBitBtn5->click();
    EXPECT_EQ(seen, QStringLiteral("保存成功！"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT Intvalue FROM xtcs WHERE code = ?"), {QStringLiteral("RF003")}).toInt(), 3);
}
// No rounding mode ticked and no keep-room item chosen: both are written as empty texts.
TEST_P(ParameterWindowTest, TextsLeftOutAreSavedEmpty)
{
    LogInAsAdmin();
    TFxtcssz window(main->Desk());
    window.show();
    for (QCheckBox* mode : {window.RzCheckBox27, window.RzCheckBox28, window.RzCheckBox29}) mode->setChecked(false);
    // Index -1 means no selection in a Qt combo box, so its current text is empty.
    window.RzComboBox3->setCurrentIndex(-1);
    QString seen;
    AnswerModals({Tip(&seen)});
    // Space presses the button that has the focus, so this save goes through the keyboard instead
    // of click().
    window.RzBitBtn2->setFocus();
    QTest::keyClick(window.RzBitBtn2, Qt::Key_Space);
    EXPECT_EQ(seen, QStringLiteral("保存成功,请重新启动前台软件！"));
    // The CASE keeps NULL and empty text apart: NULL would come back as "NULL", an empty text as
    // "[]". Only the second is accepted for both codes.
    for (const char* code : {"JZYSJE", "JZLF"})
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT CASE WHEN Zmvalue IS NULL THEN 'NULL' ELSE '[' || Zmvalue || ']' END "
                                             "FROM xtcs WHERE code = ?"),
                              {QString::fromLatin1(code)})
                      .toString(),
                  QStringLiteral("[]"))
            << code;
}
}  // namespace
