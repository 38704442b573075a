#pragma once
// TRendoShell: the wizard form's shell without its window. It holds what the
// form holds (the export object, the data module, the state of the road) and
// runs every step the wizard and rendo-export share: start-up, logon, the
// data selection's connection steps, leaving each page, the finish, the
// closing. The window calls these steps from its handlers; rendo-export
// calls them in the wizard's order with the choices of its command line.
//
// Every message goes through the message service (db/MessageService.h) and
// every progress notice through the progress service; nothing here needs a
// display.
//
// Start-up:   FormCreate → InitApplication → Logon
// The road:   SelectData → LoadRendoSettings → LeaveDataPage →
//             LeavePeriodPage → LeaveEquityPage → LeaveOutputPage → Finish
// The end:    CloseConnections (also run by the destructor)

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/DatasetState.h"
#include "app/FinishStep.h"
#include "app/ProgressService.h"
#include "app/Summary.h"
#include "corptax/hj21.h"
#include "db/AppInfo.h"
#include "db/DataModule.h"
#include "db/LogonCheck.h"

namespace rendo::app {

// MakeIntermediateFile and Finish results.
inline constexpr int kMakeWritten = 1;
inline constexpr int kMakeStopped = 3;  // information-class export error: the user may correct and retry
inline constexpr int kMakeFailed = 4;
inline constexpr int kMakeInterrupted = 0;  // an unexpected exception left the wizard open (app/FinishStep.h)

// ResultCode values (the result posted to a caller, and rendo-export's exit status).
inline constexpr std::int32_t kResultWritten = 0;
inline constexpr std::int32_t kResultCancelled = 1;
inline constexpr std::int32_t kResultFailed = 2;

// The group number the start-up sets before the logon settles the connection
// kind: the operators of an installation without user groups are registered
// under group 10000, and operator codes count from 10000 × 10000 (code 11 is
// operator 100000011; the group-wide settings rows are 100009999).
inline constexpr std::int32_t kStartUpGroupNo = 10000;

class TRendoShell {
public:
    // The shell installs the hooks of the framework; only one shell may live
    // at a time. Throws only std::bad_alloc.
    explicit TRendoShell(IProgressService& progress = SilentProgress());
    // Closes what is open (CloseConnections), frees the export object (which
    // writes Miratos.ini) and the data module, clears the hooks. Never throws.
    ~TRendoShell();
    TRendoShell(const TRendoShell&) = delete;
    TRendoShell& operator=(const TRendoShell&) = delete;

    // Started by another program (its window, message and parameter in the
    // command line), and the caller's fields (0 and empty without one).
    bool HasCaller = false;
    std::int32_t CallerParam = 0;
    std::string CallerExportFile;

    std::int32_t ResultCode = kResultFailed;
    std::string DocumentsDir;
    std::string ComponentName;  // the framework's display name, empty until logon
    bool DataConnected = false;
    bool LoggedOn = false;
    std::string PrevDataPath;
    // How SelectData treats a state an abnormal end left behind; the
    // window's refusal points to its details dialog.
    TStateClearing StateClearing;
    db::TAppInfoRec AppInfo;
    std::unique_ptr<corptax::THojinZeiDataExport> Export;
    std::unique_ptr<db::TDM> DataModule;

    // ---- start-up (Shell.cpp)

    // Reads AppInfo.ini beside `executable`, hands it to the product
    // constants, creates the export object with its equity statement and
    // checks the installed accounting product's version. False after a
    // refusal, which has been shown (error, OK). Throws only std::bad_alloc.
    bool FormCreate(const std::filesystem::path& executable);
    // Fills the system settings (SetupEnvironment), creates the data module
    // and installs the data list's links and the damage check. False after
    // a failure, which has been shown. Throws only std::bad_alloc.
    bool InitApplication();
    // Has the logon check run with `request` (db/LogonCheck.h), then reads
    // the operator's definition and the era table. LoggedOn when both ran;
    // otherwise the check's outcome (Retry and Failed have shown their
    // reason, Unanswered has shown nothing: the logon dialog stays open
    // silently, a caller without a dialog reports it), or Failed when the
    // definition could not be read (shown). When not logged on the system
    // database is closed. Throws only std::bad_alloc.
    db::TLogonResult Logon(const db::TLogonRequest& request);
    // The same with the check's whole outcome: the logon dialog also learns
    // whether the operator code is to get the focus again.
    db::TLogonOutcome LogonOutcome(const db::TLogonRequest& request);
    // Closes the open dataset (its information file back to normal) and
    // removes the logon record. Never throws.
    void CloseConnections() noexcept;

    // ---- the wizard's road (WizardRoad.cpp)

    // Opens the data selection dialog; 1 when the user confirmed a dataset,
    // whose folder the dialog left in DataPath.
    using TSelectionLaunch = std::function<int()>;
    // The data page's button: the dataset open so far is closed first
    // (CloseDataset), then SelectData runs with the dialog.
    int ChangeDataset(const TSelectionLaunch& launch);
    // The selection: `launch` opens the dialog, then the folder left in
    // DataPath is checked and opened (OpenChosenDataset). A refusal question
    // ("…データ選択画面を開き、別のデータを選択しますか？") answered OK opens the dialog
    // again; Cancel ends with 0 and DataPath empty. The dialog cancelled in
    // the first round keeps the folder DataPath holds (the dataset of before
    // is opened again), in a later round the folder of before the selection
    // (PrevDataPath) is restored and opened again. 1 when the dataset
    // chosen is open and usable, 0 otherwise (also when the dataset of
    // before was opened again). Throws only std::bad_alloc.
    int SelectData(const TSelectionLaunch& launch);
    // The selection of `folder` as the data selection dialog would return
    // it (rendo-export): the open dataset closed, then one round. With no
    // dialog to open again a refusal ends it either way: 0 with DataPath
    // empty (the reason has been shown, every question answered through the
    // message service). 1 when the dataset is open and usable. Throws only
    // std::bad_alloc.
    int SelectData(std::string_view folder);
    // The open dataset closed under its own folder (its information file
    // back to normal) and, with the operator's automatic option, a shared
    // working copy stored back (StoreSharedData). Nothing when none is open.
    // Throws only std::bad_alloc.
    void CloseDataset();
    // The open dataset closed under its own folder (its information file
    // back to normal), as the end of a run closes it, with nothing stored
    // back. Nothing when none is open or its attachment is gone (the end
    // then attaches again to close it).
    void DisconnectDataset();
    // The shared-data steps around the dataset (this program's launch mode,
    // stand-alone kind; other cases give 1 at once). ReceiveSharedData: 1
    // when the local folder DataPath may be used; a working copy that has
    // not been taken out is refused (warning), also with the `automatic`
    // option, since the copy from the shared server is the accounting
    // product's. StoreSharedData: with the `automatic` option a working copy
    // taken out to this computer is stored back to the shared server when
    // it and its members pass the damage check (the result of KyoyuDataUp);
    // 1 when nothing is to be stored; 0 after a damaged check or a failure
    // (shown). Throws only std::bad_alloc.
    int ReceiveSharedData(bool automatic);
    int StoreSharedData(bool automatic);
    // The equity-statement assignments stored in the open dataset into the
    // work file MiratosRendo.ini (kinds "HJ" and "RC"). False when they
    // could not be read or written (shown). Throws only std::bad_alloc.
    bool LoadRendoSettings();
    // The work file's assignments back into the dataset. False when that
    // failed (shown). Throws only std::bad_alloc.
    bool SaveRendoSettings();
    // Leaving the data page: a dataset must be open; its settings are copied
    // into the export object; for kinds "HJ" and "RC" the equity page is
    // prepared (lists, stored assignments, defaults). False to stay (shown).
    // Throws only std::bad_alloc.
    bool LeaveDataPage();
    // Leaving the calculation page with the period panel's cells (kinds "HJ"
    // and "RC": the start is the dataset's first cell, the end rounds to the
    // half year or the year, a mid-year start forces the year with a
    // notice; for every kind the end goes no further than the year's
    // closing cell, which in a short year comes before cell 15). The cells
    // are corrected in place. Throws std::out_of_range
    // for cells outside 0..15.
    void LeavePeriodPage(std::int32_t& stno, std::int32_t& edno);
    // Leaving the equity page with its check box: every entry must carry an
    // assignment when the statement is made. False to stay (shown).
    // Throws only std::bad_alloc.
    bool LeaveEquityPage(bool makeStatement);
    // True when the equity page shows only the medical corporations' notice
    // (the statement is not made for them).
    bool EquityPageIsNotice() const { return equityNotice_; }
    // Leaving the output page: the file name box (choices.FileName) must
    // name a file, and not one directly in the system drive's root. Then the
    // summary is built (app/Summary.h), which copies the choices into the
    // export object. False to stay (shown). Throws as BuildSummary.
    bool LeaveOutputPage(const TSummaryChoices& choices, std::vector<std::string>& summary);
    // The summary LeaveOutputPage built last (the summary page shows it).
    std::vector<std::string> SummaryLines;
    // The finish under the window's or rendo-export's rules
    // (app/FinishStep.h): the assignments into the work file, the file
    // written (MakeIntermediateFile), the assignments stored in the dataset
    // (SaveRendoSettings) as the rules say; ResultCode set as they say.
    // Throws only std::bad_alloc.
    //
    // The file is tied out just before it is written (corptax/TieOut.h;
    // TieOutChecks keeps the checks of the last finish). A check that is not
    // tied is a warning with its figures; under the window's rules the
    // warning asks whether to write the file all the same (No: nothing is
    // written and the wizard stays open, as after a stop for correction);
    // under rendo-export's rules the file is written, or with StrictTieOut
    // nothing is written and the finish is stopped.
    TFinishOutcome Finish(TFinishRules rules);
    // rendo-export --strict: a check not tied stops the finish.
    bool StrictTieOut = false;
    std::vector<corptax::TTieOutCheck> TieOutChecks;
    // Writes the file: 1 written, 3 stopped by an information-class export
    // error, 4 failed (each shown). Throws what the export throws apart from
    // exp::EDataExportError.
    int MakeIntermediateFile();
    // The file the finish would write, built in memory and not saved (the
    // summary page's preview): the page's assignments into the work file as
    // the finish puts them there, then the export's document as bytes. An
    // export error is shown as the finish shows it and gives nullopt.
    // Throws what the export throws apart from exp::EDataExportError.
    std::optional<std::string> PreviewFile();

private:
    void SetupEnvironment();
    void ReadServerSettings();
    bool RunServerSetup() noexcept;
    // How one round of the selection ended.
    enum class TRoundEnd { Usable, Again, Stop };
    // The folder in DataPath checked and opened: its state, the share path,
    // the shared copy, the connection, its settings, a data type the
    // export's selection mode offers, the operator's right and the data
    // version. Again after a refusal whose question was answered OK (or
    // whose warning says that the dialog opens again, when `chosen`: the
    // user chose the folder in the dialog rather than cancelled it), Stop
    // after one answered Cancel or a refusal without a question (DataPath
    // empty).
    TRoundEnd OpenChosenDataset(bool chosen);
    // Asks `question`, closes the dataset of this round and gives its
    // answer: OK → Again, Cancel → Stop with DataPath empty.
    TRoundEnd RefuseDataset(std::string_view question);
    // The tie-out of the tree about to be written, as Finish describes it.
    // Throws ETieOutStopped when the file is not to be written.
    void TieOutBeforeSave(const exp::TXmlSaveDoc& doc, TFinishRules rules);

    IProgressService& progress_;
    bool equityNotice_ = false;
};

}  // namespace rendo::app
