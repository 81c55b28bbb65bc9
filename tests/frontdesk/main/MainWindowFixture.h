#pragma once
#include "../BookingFixture.h"
#include "../LoginTestSupport.h"
#include "main/TFmain.h"
#include <memory>

// A station of area "01" over the booking catalogue (tags A01, A02, F01, B01 free, the group
// G1 + G2 in use), and its main window after the rights of Admin are loaded.
class MainWindowFixture : public BookingTest {
protected:
    void SetUp() override
    {
        BookingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fdm->Ini().writeString(QStringLiteral("syqx"), QStringLiteral("01"), QStringLiteral("syqx"));
        fdm->Ini().flush();
    }

    // Not yet shown: the caller runs FormShow, directly or through show().
    std::unique_ptr<TFmain> AdminWindow(StationEndpoints endpoints = LoneStation())
    {
        auto main = std::make_unique<TFmain>(*fdm, endpoints);
        EXPECT_TRUE(main->LoadOperatorRights(QStringLiteral("Admin")));
        main->OperatorCode = QStringLiteral("Admin");
        return main;
    }
};
