// What a run reads from the wizard: every stamp setting, taken from the controls when it starts.

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "presets/preset_choices.h"
#include "wizard/main_page.h"

namespace stampora {

namespace {

// A spin edit whose text is not a number reads as its minimum. The text is read in the edit's own
// locale, which on a Persian desktop shows Persian digits.
int32_t SpinValue(const QSpinBox* spin) {
    bool isNumber = false;
    const int value = spin->locale().toInt(spin->cleanText(), &isNumber);
    return isNumber ? std::clamp(value, spin->minimum(), spin->maximum()) : spin->minimum();
}

Placement ChosenPlacement(const TMainPage& page) {
    if (page.OverWrite->isChecked()) {
        return Placement::OverWrite;
    }
    return page.NearOrig->isChecked() ? Placement::NearOrig : Placement::InNewPath;
}

}  // namespace

// Forward or back by the days, hours and minutes of the fields.
int64_t TMainPage::ClockShiftMinutes() const {
    const int64_t minutes = (int64_t{SpinValue(ShiftDays)} * 24 + SpinValue(ShiftHours)) * 60 +
                            SpinValue(ShiftMinutes);
    return ShiftDirection->currentIndex() == 1 ? -minutes : minutes;
}

StampSettings TMainPage::ReadStampSettings() const {
    StampSettings settings;
    FontIntoSettings(DialogFont, settings);
    settings.ColorRgb = DialogColor.rgb() & 0xFFFFFF;
    settings.AutoSize = AutoSize->isChecked();
    settings.AutoSizeAmount = AutoSizeAmount->text().toStdString();
    settings.SizeFromLongSide = SizeFromLongSide->isChecked();
    // The list's entries stand in the order of StampStyle.
    settings.Style = static_cast<StampStyle>(StampStyleList->currentIndex());

    settings.Edge = LDownLeft->isChecked() ? VerticalEdge::Bottom : VerticalEdge::Top;
    settings.FromTopMarg = FromTopMarg->text().toStdString();
    settings.FromLeftMarg = FromLeftMarg->text().toStdString();
    settings.Align = AlignRight->isChecked()    ? HorizontalAlign::Right
                     : AlignCenter->isChecked() ? HorizontalAlign::Center
                                                : HorizontalAlign::Left;
    settings.Template = Template;
    // The list's entries stand in the order of FallbackSource.
    settings.Fallback = static_cast<FallbackSource>(TextOptIfNoDate->currentIndex());
    settings.TypedDate = {SpinValue(CnYear), SpinValue(CnMonth),  SpinValue(CnDay),
                          SpinValue(CnHour), SpinValue(CnMinute), 0};
    settings.Calendar = ExactCalendar->isChecked() ? CalendarChoice::Exact : CalendarChoice::Rule;

    settings.Upright = Upright->isChecked();
    settings.Lossless = Lossless->isChecked();
    settings.Where = ChosenPlacement(*this);
    settings.OutputFolder = OutputFolder;
    settings.IncludeSubFolders = SubFolders->isChecked();
    settings.DateFromName = DateFromName->isChecked();
    settings.ClockShiftMinutes = ClockShiftMinutes();
    settings.PersianDigits = PersianDigits->isChecked();
    settings.TwoDigitTime = TwoDigitTime->isChecked();
    settings.OutputFileTimes =
        KeepFileTimes->isChecked() ? FileTimesChoice::Keep : FileTimesChoice::New;
    // The list's entries stand in the order of MonthNameSet.
    settings.MonthNames = static_cast<MonthNameSet>(MonthNamesList->currentIndex());
    settings.StripBelow = StripBelow->isChecked();
    const QColor strips[] = {Qt::white, Qt::black, StripColor};
    settings.StripColorRgb = strips[std::clamp(StripColorList->currentIndex(), 0, 2)].rgb() & 0xFFFFFF;
    return settings;
}

}  // namespace stampora
