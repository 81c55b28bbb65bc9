/*
 * Turns a scheme's jump text into a stage and a stage into its Time_Fee columns, through which
 * both stage passes read their settings and surcharges.
 */
#include "StageScheme.h"

std::optional<Stage> StageNamed(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QStringLiteral("基本时长")) return Stage::Basic;
    if (t == QStringLiteral("中间时长")) return Stage::Middle;
    if (t == QStringLiteral("买断时长")) return Stage::Buyout;
    return std::nullopt;
}

const StageColumns& ColumnsOf(Stage stage)
{
    static const StageColumns basic{"Jbbm", "jbtime", "jb_tztime", "jb_tzjf", "jb_fcs", "jb_ffee", "jb_scs", "jb_sfee"};
    static const StageColumns middle{"zj_bm", "zj_time", "zj_tztime", "zj_tzjf", "zj_fcs", "zj_ffee", "zj_scs", "zj_sfee"};
    static const StageColumns buyout{"Mdbm", "Mdtime", "cs_tztime", "cs_tzjf", nullptr, nullptr, nullptr, nullptr};
    return stage == Stage::Basic ? basic : stage == Stage::Middle ? middle : buyout;
}

Surcharges SurchargesOf(const RoomStay& stay, Stage stage)
{
    const StageColumns& c = ColumnsOf(stage);
    // The buyout stage has null names for its surcharge columns, which must not reach Int or Fee,
    // so it gets default Surcharges.
    if (!c.first) return {};
    return {stay.Int(c.first), stay.Fee(c.firstFee), stay.Int(c.second), stay.Fee(c.secondFee)};
}
