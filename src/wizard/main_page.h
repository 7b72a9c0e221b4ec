#pragma once

#include <QDialog>
#include <QFont>
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "batch/run_source.h"
#include "calendar/stamp_template.h"
#include "calendar/stamp_text.h"
#include "stamping/result.h"
#include "stamping/stamp_settings.h"

class QCheckBox;
class QColorDialog;
class QComboBox;
class QFontDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSettings;
class QSpinBox;

namespace stampora {

class FittedLabel;
class LinkLabel;
class PanelButton;
class PreviewWindow;

// The wizard: three pages in one place (the font, the text and its place, the files), the row
// of step labels and the two panels that move between the pages and start a run. Every setting
// of a run is held in its controls and in its own fields; the progress window, which owns it,
// reads them when a run starts.
class TMainPage : public QDialog {
    Q_OBJECT

  public:
    explicit TMainPage(QWidget* owner);
    ~TMainPage() override;

    // Frame and navigation.
    void FormCreate();
    void Panel1Click();
    void Panel3Click();
    void Panel1MouseEnter();
    void Panel1MouseLeave();
    void Panel3MouseEnter();
    void Panel3MouseLeave();
    void Label9Click();
    // The font page.
    void Label7Click();
    void Label25Click();
    void FilmLookClick();
    // The text page.
    void RadioButton1Click();
    void RadioButton3Click();
    void PreDefinedTextListChange();
    void Button1Click();
    void Button2Click();
    void TextOptIfNoDateChange();
    void CnDayChange();
    // The files page.
    void Button4Click();
    void Button3Click();
    void ClearListClick();
    void Label5Click();
    // The output folder typed into PathEdit becomes OutputFolder, or a note says why not.
    void PathEditChange();
    // Files and folders dropped on the wizard, or named on the command line.
    void WMDropFiles(const std::vector<std::filesystem::path>& names);

    // Centred on the desktop, modally: the first showing at start-up.
    void ShowModally();

    // What a run reads: the list's items in order, and every stamp setting of the controls.
    std::vector<std::filesystem::path> ItemsToStamp() const;
    StampSettings ReadStampSettings() const;

    // The frame.
    FittedLabel* Label1;
    FittedLabel* Page1;
    FittedLabel* Page2;
    FittedLabel* Page3;
    LinkLabel* Label9;
    QGroupBox* FontGroup;
    QGroupBox* TextSetGroup;
    QGroupBox* FileGroup;
    PanelButton* Panel1;
    PanelButton* Panel3;

    // The font page.
    LinkLabel* Label7;
    LinkLabel* Label25;
    FittedLabel* Label12;
    FittedLabel* Label8;
    FittedLabel* Label6;
    QLineEdit* tbFontName;
    QCheckBox* AutoSize;
    QLineEdit* AutoSizeAmount;
    QLabel* Label10;
    FittedLabel* TextPreview;
    QLabel* ClPreview;
    QFontDialog* FontDialog;
    QColorDialog* ColorDialog;
    // Beyond the original wizard: how the stamp stands out from the photo, and the automatic
    // size taken from the longer side.
    FittedLabel* StyleCaption;
    QComboBox* StampStyleList;  // in the order of StampStyle
    QCheckBox* SizeFromLongSide;
    // Beyond the original wizard: the film-camera look, and what its parts held before it.
    QCheckBox* FilmLook;
    QVariantMap BeforeFilmLook;

    // The text page.
    QLabel* Panel2;
    QRadioButton* LTopLeft;
    QRadioButton* LDownLeft;
    FittedLabel* Label14;
    QLineEdit* FromTopMarg;
    FittedLabel* Label18;
    FittedLabel* Label15;
    QLineEdit* FromLeftMarg;
    FittedLabel* Label19;
    FittedLabel* Label2;
    QComboBox* TextOptIfNoDate;
    FittedLabel* Label21;
    QSpinBox* CnDay;
    FittedLabel* Label22;
    QSpinBox* CnMonth;
    FittedLabel* Label23;
    QSpinBox* CnYear;
    FittedLabel* Label24;
    QSpinBox* CnHour;
    FittedLabel* Label20;
    QSpinBox* CnMinute;
    QRadioButton* RadioButton1;
    QComboBox* PreDefinedTextList;
    QRadioButton* RadioButton3;
    QComboBox* SelectedObj;
    QPushButton* Button1;
    FittedLabel* Label13;
    QLineEdit* TheTxt;
    FittedLabel* Label16;
    FittedLabel* SampleTxt;
    QPushButton* Button2;
    FittedLabel* Label3;
    FittedLabel* Label4;
    // Beyond the original wizard: the 33-year calendar, and the stamp upright in turned photos.
    QCheckBox* ExactCalendar;
    QCheckBox* Upright;
    // Beyond the original wizard: where the horizontal margin counts from, and the preview.
    QRadioButton* AlignLeft;
    QRadioButton* AlignRight;
    QRadioButton* AlignCenter;
    LinkLabel* TextPagePreview;
    // Beyond the original wizard: the date in a photo's name, the stamp's digits and minutes, and
    // a camera clock put right.
    QCheckBox* DateFromName;
    QCheckBox* PersianDigits;
    QCheckBox* TwoDigitTime;
    FittedLabel* ShiftCaption;
    QComboBox* ShiftDirection;  // forward or back
    QSpinBox* ShiftDays;
    FittedLabel* ShiftDaysCaption;
    QSpinBox* ShiftHours;
    FittedLabel* ShiftColon;
    QSpinBox* ShiftMinutes;
    // Beyond the original wizard: the months' names (and the weekdays'), in the order of
    // MonthNameSet.
    FittedLabel* MonthNamesCaption;
    QComboBox* MonthNamesList;
    // Beyond the original wizard: the stamp on a band added under the picture, in white, black
    // or the colour chosen.
    QCheckBox* StripBelow;
    QComboBox* StripColorList;

    // The files page.
    QPushButton* Button4;
    QPushButton* Button3;
    LinkLabel* ClearList;
    QListWidget* ToMarkList;
    QRadioButton* InNewPath;
    QRadioButton* OverWrite;
    QRadioButton* NearOrig;
    LinkLabel* Label5;
    // Beyond the original wizard, where it showed the folder in a label: the output folder, which
    // can be typed or pasted, and a note beside it while the text is not a folder a run can use.
    QLineEdit* PathEdit;
    FittedLabel* OutputFolderNote = nullptr;
    QCheckBox* RunAfterFinish;
    FittedLabel* Label26;
    FittedLabel* Label28;
    FittedLabel* Label29;
    QCheckBox* Lossless;  // beyond the original wizard: only the blocks under the stamp change
    QCheckBox* SubFolders;  // beyond the original wizard: folders give the photos of their sub-folders
    QCheckBox* KeepFileTimes;  // beyond the original wizard: the stamped photo keeps the source's
    LinkLabel* FilesPagePreview;  // beyond the original wizard: the stamp on a photo of the list
    PreviewWindow* Preview;
    // Beyond the original wizard: what overwriting does, and a word about the last run.
    FittedLabel* OverwriteNote;
    QLabel* LastRun;
    // Beyond the original wizard: the choices kept between starts, and the link that puts the
    // start values back.
    LinkLabel* ResetChoices;
    QSettings* Choices = nullptr;  // where they are kept; none keeps nothing
    QVariantMap StartValues;
    // Beyond the original wizard, on the font page: the choices of the three pages saved under a
    // name (presets, which the command line reads too), and the buttons that act on them.
    FittedLabel* PresetCaption;
    QListWidget* PresetList;
    QPushButton* SavePresetButton;
    QPushButton* ApplyPresetButton;
    QPushButton* RenamePresetButton;
    QPushButton* DeletePresetButton;

    // The wizard's own fields, and the font dialog's font and the colour dialog's colour, as last
    // confirmed.
    StampTemplate Template;
    QFont DialogFont;
    QColor DialogColor;
    int32_t StartRequested = 0;
    std::filesystem::path OutputFolder;
    QColor StripColor = Qt::white;  // the band's when the list's last entry is chosen

    // Opens the preview window, or brings it up.
    void OpenPreview();
    // Puts the start values back into every control.
    void ResetChoicesClick();
    // Keeps the choices as they stand, where Choices says.
    void RememberChoices();
    // Shows what the controls' values imply: the font, the text, the typed date's fields, the
    // output folder, the overwrite note.
    void ShowChoices();
    // One line about the run that has just ended, until the list has photos again.
    void ShowLastRun(const QString& line);
    void ShowOverwriteNote();
    // The presets: save asks for a name (and before replacing one); apply says what in the file
    // is wrong, if anything, after the sound values are applied.
    void SavePresetClick();
    void ApplyPresetClick();
    void RenamePresetClick();
    void DeletePresetClick();
    // The list of presets read again from their folder, with the one named chosen.
    void ShowPresets(const QString& current = {});

  signals:
    // The wizard was closed with no run asked for: the program ends, with exit code 0.
    void ProgramEnds();
    // A setting the stamp depends on, or the list, may have changed.
    void SettingsChanged();
    void ListChanged();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildFrame();
    void BuildFontPage();
    void BuildTextPage();
    void BuildDateOptions();
    void BuildAlignment();
    void BuildStrip();
    void BuildFilesPage();
    void BuildPanels();
    void BuildPreview();
    void BuildShortcuts();
    void NameNextKeys();
    void ShowPage(int page);
    int CurrentPage() const;
    void RefreshPreview();
    QFont PreviewFont() const;
    void ShowSample();
    StampTextForm SampleForm() const;
    int64_t ClockShiftMinutes() const;
    void ShowBuilder(bool shown);    // the item builder of the advanced mode
    void ShowTypedDate(bool shown);  // the typed date's fields and their captions
    void ShowOutputFolder();
    // Before a run: the typed folder is one a run can use, and it is made (with its parents);
    // else the note says why, and the field has the focus.
    bool MakeOutputFolder();
    void ShowOutputFolderNote(const QString& note);
    void AddToList(const std::filesystem::path& path, const std::optional<Error>& problem = {});
    void BuildPresets();
    QString ChosenPreset();
};

// The one wizard of the program.
extern TMainPage* MainPage;

// The wizard as the progress window sees it.
class MainPageRunSource : public RunSource {
  public:
    explicit MainPageRunSource(TMainPage& page) : page_(page) {}

    QWidget* Window() override { return &page_; }
    int32_t StartRequested() const override { return page_.StartRequested; }
    void SetStartRequested(int32_t value) override { page_.StartRequested = value; }
    void ShowModally() override { page_.ShowModally(); }
    std::vector<std::filesystem::path> ItemsToStamp() const override {
        return page_.ItemsToStamp();
    }
    StampSettings ReadStampSettings() const override { return page_.ReadStampSettings(); }
    void ClearList() override { page_.ClearListClick(); }
    bool OpenOutputFolderAfterRun() const override;
    std::filesystem::path OutputFolder() const override { return page_.OutputFolder; }
    void ShowLastRun(const RunSummary& summary) override;

  private:
    TMainPage& page_;
};

}  // namespace stampora
