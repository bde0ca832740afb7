/*
 * Turns the controls' events into calls on the factor editor, the measurement log, the series
 * panel and the exit sequence, which share one AppState. The constructor builds the widgets, then
 * the editor and the series panel that work on them, then connects the signals and loads the
 * texts. A measurement first commits the pending edit, then goes from ObtainMeasurement to Text4
 * and, when a log is open, into one record.
 */
#include "Form1.h"

#include "AppState.h"
#include "ContextHelpKey.h"
#include "DecimalText.h"
#include "EnterPressesButton.h"
#include "FactorEditor.h"
#include "FillFactorGrid.h"
#include "HelpButton.h"
#include "ProgramIcons.h"
#include "ProgramTexts.h"
#include "ReadOnlyCellLook.h"
#include "ResponseSimulation.h"
#include "Twips.h"
#include "UserDialogs.h"
#include "ui_Form1.h"

#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QScreen>

// Outside any namespace, as the resource macro requires.
static void InitIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace {
constexpr int OuterWidthTwips = 6115;
// At 15 twips to a pixel (96 pixels to the inch) this is 20 pixels.
constexpr int GridRowHeightTwips = 300;

std::function<QString()> DialogFolder(const Form1Services& services) {
    if (services.DataFolder) {
        return services.DataFolder;
    }
    // The folder is copied into the function, which therefore stays valid apart from the services
    // object.
    return [folder = services.ProgramFolder] {
        return QDir(folder).filePath(ProgramTexts::DataFolderName);
    };
}
} // namespace

// Members are initialised in the order of their declaration: services_ precedes everything that
// reads it, because the parameter has been moved from by then, and dialogMemory_ precedes log_,
// which receives it by reference.
Form1::Form1(AppState& state, Form1Services services, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , services_(std::move(services))
    , ui_(std::make_unique<Ui::Form1>())
    , dialogMemory_(services_.SettingsFile)
    , log_(state, *services_.Dialogs, DialogFolder(services_), dialogMemory_)
    , exit_(state, log_, services_.EndProgram) {
    // The icons must be registered before setupUi builds the widgets that name them.
    InitIconResources();
    ui_->setupUi(this);
    // The widget tree names the SVG icons; a build without SVG support puts its PNGs in place.
    setWindowIcon(ProgramIcon("computer"));
    ui_->Command1->setIcon(ProgramIcon("checkmark"));
    ui_->Command6->setIcon(ProgramIcon("checkmark"));
    // CustomizeWindowHint switches off the default title bar buttons, so only those listed appear;
    // there is none to minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowContextHelpButtonHint);
    ApplyTwipsGeometry(*this);
    QTableWidget& grid = *ui_->MSFlexGrid1;
    grid.verticalHeader()->setMinimumSectionSize(1);
    grid.verticalHeader()->setDefaultSectionSize(TwipsToPixels(GridRowHeightTwips));
    grid.setCurrentCell(1, 0);
    // The view does not take ownership of a delegate; the grid as parent deletes it.
    grid.setItemDelegate(new ReadOnlyCellLook(FillFactorGrid::ValueColumn, &grid));
    // Disabled until a first value or a log: the tooltip says so.
    ui_->Command1->setToolTip(ProgramTexts::ComputeTooltip + QStringLiteral("\n\n") +
                              ProgramTexts::ComputeWaitingTooltip);
    // The editor must exist before ConnectHandlers, which connects its signal, and before Load,
    // which sizes it.
    editor_ = new FactorEditor(grid, *ui_->Edit, state_, *services_.Dialogs, this);
    // The series panel gets the same dialogMemory_ as the log, so both work with one remembered
    // folder and filter.
    series_ = std::make_unique<SeriesPanel>(
        state_, *services_.Dialogs, DialogFolder(services_), dialogMemory_,
        SeriesPanelWidgets{ui_->Command6, ui_->Label3, ui_->Shape1, ui_->Shape2}, this);
    ConnectHandlers();
    InstallEnterPressesButtons(*this);
    InstallContextHelpKey(*this, [this](qint32 contextId) {
        OpenProgramHelpContext(state_.AppHelp, winId(), contextId, services_.ProgramFolder);
    });
    Load();
}

Form1::~Form1() = default;

void Form1::Load() {
    DetectDecimalSeparator();
    editor_->SetProvisionalSize();
    ui_->Label2->setText(ProgramTexts::SeriesModeDescription());
    ui_->Label3->setText(ProgramTexts::SeriesFilePrompt);
    // The two panels share one place: Frame4 takes Frame1's top edge, then its left edge.
    ui_->Frame4->move(ui_->Frame4->x(), ui_->Frame1->y());
    ui_->Frame4->move(ui_->Frame1->x(), ui_->Frame4->y());
    // Before the window is shown its frame is unknown, so the outer width is the client's.
    setFixedSize(TwipsToPixels(OuterWidthTwips), height());
}

// Writes 0.1 the way the program writes its numbers and takes the separator from that text, so
// "0,1" stands for a comma. The stored separator thus follows NumberText's own output.
void Form1::DetectDecimalSeparator() {
    ui_->Text1->setText(NumberText(0.1));
    state_.Experiment.DecimalSeparator = DecimalSeparatorFromText(ui_->Text1->text());
}

void Form1::ConnectHandlers() {
    connect(ui_->Option1, &QRadioButton::clicked, this, &Form1::Option1Clicked);
    connect(ui_->Option2, &QRadioButton::clicked, this, &Form1::Option2Clicked);
    connect(ui_->Command1, &QToolButton::clicked, this, &Form1::Command1Clicked);
    connect(ui_->Command2, &QPushButton::clicked, this, &Form1::Command2Clicked);
    connect(ui_->Command3, &QPushButton::clicked, this, &Form1::Command3Clicked);
    connect(ui_->Command4, &QPushButton::clicked, this, &Form1::Command4Clicked);
    connect(ui_->Command5, &QPushButton::clicked, this, [this] { series_->OnBrowseClicked(); });
    connect(ui_->Command6, &QToolButton::clicked, this, [this] { series_->OnStartClicked(); });
    // Once enabled, the button stays so: no handler in this window disables it again.
    connect(editor_, &FactorEditor::CommitAttempted, ui_->Command1, [this] { EnableCommand1(); });
}

void Form1::HideSeriesMode() {
    ui_->Option1->hide();
    ui_->Option2->hide();
    ui_->Frame1->hide();
}

void Form1::ShowLogPrompt() {
    SetLabel1Caption(ProgramTexts::LogFilePrompt);
}

QTableWidget& Form1::FactorGrid() {
    return *ui_->MSFlexGrid1;
}

void Form1::ChooseSeriesMode() {
    // click() also emits clicked, which runs Option2Clicked and swaps the panels; setChecked alone
    // would not.
    ui_->Option2->click();
}

void Form1::showEvent(QShowEvent* event) {
    // Only the first showing centres the window; later ones leave it where the user moved it.
    if (!centred_) {
        centred_ = true;
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

void Form1::closeEvent(QCloseEvent* event) {
    // The title bar's close button runs the same sequence as Command2, and the event is accepted
    // whatever the sequence does.
    exit_.Run();
    event->accept();
}

void Form1::Option1Clicked() {
    if (ui_->Option1->isChecked()) {
        ui_->Frame4->show();
        ui_->Frame1->hide();
    }
}

void Form1::Option2Clicked() {
    if (ui_->Option2->isChecked()) {
        ui_->Frame1->show();
        ui_->Frame4->hide();
    }
}

void Form1::Command1Clicked() {
    // The value on screen is the value measured: a pending edit counts first, or nothing does.
    if (!editor_->CommitPending()) {
        return;
    }
    Experiment& experiment = state_.Experiment;
    const SimulationResult result = ObtainMeasurement(experiment);
    if (!result.Ok()) {
        // An earlier result must not stay on screen as if it belonged to the failed measurement.
        ui_->Text4->clear();
        services_.Dialogs->ShowMessage(ProgramTexts::NoMeasurementText +
                                           QStringLiteral("\r\n\r\n") + SimulationFaultText(result),
                                       ProgramTexts::NoMeasurementCaption, MessageIcon::Warning);
        return;
    }
    ui_->Text4->setText(NumberText(result.Value));
    // The value is already shown, so a failed append costs only the record. The log reports that
    // failure itself, which is why the return value is not used here.
    if (log_.IsOpen()) {
        log_.AppendMeasurementRecord(experiment.Factors.FactorValue, result.Value);
    }
}

void Form1::Command2Clicked() {
    exit_.Run();
}

void Form1::Command3Clicked() {
    if (!editor_->CommitPending()) {
        return;
    }
    const OpenDataFile& file = state_.OpenDataFile;
    // AppState describes a single open data file. Creating a log while a design file is open would
    // overwrite that file's name and handle.
    if (file.DataFileOpen && file.OpenFileKind == OpenFileKind::DesignFile) {
        services_.Dialogs->ShowMessage(ProgramTexts::CloseOtherFileFirstText,
                                       ProgramTexts::ErrorCaption, MessageIcon::Warning);
        return;
    }
    // One button both opens and closes the log. Comparing the state before and after leaves the
    // captions alone when the user cancels the dialog or the creation fails.
    const bool wasOpen = log_.IsOpen();
    if (wasOpen) {
        log_.CloseMeasurementLog();
    } else if (log_.CreateMeasurementLog()) {
        EnableCommand1();
    }
    if (log_.IsOpen() != wasOpen) {
        ShowLogState();
    }
}

void Form1::EnableCommand1() {
    ui_->Command1->setEnabled(true);
    ui_->Command1->setToolTip(ProgramTexts::ComputeTooltip);
}

void Form1::ShowLogState() {
    if (log_.IsOpen()) {
        ui_->Command3->setText(ProgramTexts::CloseLogCaption);
        SetLabel1Caption(state_.OpenDataFile.DataFileName);
    } else {
        ui_->Command3->setText(ProgramTexts::OpenLogCaption);
        SetLabel1Caption(ProgramTexts::LogFilePrompt);
    }
}

void Form1::SetLabel1Caption(const QString& text) {
    // The tooltip repeats the caption, so a long path can be read there in full.
    ui_->Label1->setText(text);
    ui_->Label1->setToolTip(text);
}

void Form1::Command4Clicked() {
    OpenProgramHelp(state_.AppHelp, winId(), services_.ProgramFolder);
}
