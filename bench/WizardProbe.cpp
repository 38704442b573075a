// The probe bench-wizard preloads into rendo (LD_PRELOAD): it watches the
// windows of the unchanged program and acts as a quick user would. When the
// logon dialog has been shown it notes the time, types the operator code
// and password from RENDO_BENCH_OPERATOR and RENDO_BENCH_PASSWORD and presses
// OK; when the logon dialog has closed on the welcome page it presses Next; when the data
// page has been shown it notes the time and ends the program. The times
// (CLOCK_MONOTONIC, nanoseconds) go to the file RENDO_BENCH_PROBE_OUT, one
// "name value" line each:
//   logon-shown   the logon dialog shown
//   ok-pressed    OK pressed on the filled dialog
//   page1-shown   the logon dialog closed, the welcome page up
//   page2-shown   the data page shown
// With RENDO_BENCH_ROAD_OUTPUT set the probe walks on from the data page
// instead of ending there: it opens the data selection dialog and chooses
// the row whose folder ends with RENDO_BENCH_DATASET (F12), leaves the
// period page as it opens, leaves the equity statement out, names the file
// RENDO_BENCH_ROAD_OUTPUT on the output page and finishes on the summary
// page; the first message box after the finish ends the timing and is
// answered, after which the program ends by itself. Two more lines:
//   finish-pressed  the finish pressed on the summary page
//   finish-done     the message box after the finish shown
// A message box on the way there is a failure ("failed message <text>").
// RENDO_BENCH_PROBE_TRACE set: each window shown is named on stderr.
// Without RENDO_BENCH_PROBE_OUT the probe does nothing.

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTableView>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

long long Now() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

class TProbe : public QObject {
public:
    explicit TProbe(std::string out) : out_(std::move(out)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (trace_ && event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            std::fprintf(stderr, "probe: shown %s %s\n", watched->metaObject()->className(),
                         qPrintable(static_cast<QWidget*>(watched)->windowTitle()));
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        // The welcome page is up with the form before the logon; it is the
        // user's once the logon dialog has closed.
        if (stage_ == 2 && event->type() == QEvent::Hide && w->inherits("rendo::ui::TLogonBox")) {
            stage_ = 3;
            // The dialog is gone by then; its form stays.
            QWidget* form = w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr;
            QTimer::singleShot(0, this, [this, form] {
                Note("page1-shown");
                if (form == nullptr) return Fail("the form");
                Next(form);
            });
        }
        if (event->type() != QEvent::Show) return false;
        // Each time is taken once the event loop has handled what the
        // showing queued (layout, the first paint where the platform asks).
        if (stage_ == 0 && w->inherits("rendo::ui::TLogonBox")) {
            stage_ = 1;
            QTimer::singleShot(0, this, [this, w] {
                Note("logon-shown");
                Logon(w);
            });
        } else if (stage_ == 3 && w->objectName() == QLatin1String("page2")) {
            stage_ = 4;
            QTimer::singleShot(0, this, [this, w] {
                Note("page2-shown");
                if (road_.empty()) {
                    Write();
                    QCoreApplication::exit(0);
                    return;
                }
                OpenSelection(w);
            });
        } else if (!road_.empty()) {
            Road(w);
        }
        return false;
    }

private:
    void Note(const char* name) { lines_ += std::string(name) + " " + std::to_string(Now()) + "\n"; }

    void Write() {
        if (FILE* f = std::fopen(out_.c_str(), "w")) {
            std::fputs(lines_.c_str(), f);
            std::fclose(f);
        }
    }

    void Fail(const char* what) {
        lines_ += std::string("failed ") + what + "\n";
        Write();
        QCoreApplication::exit(3);
    }

    // The shown edits in the dialog's order: the operator code is the one
    // in plain echo, the password the first hidden one after it.
    void Logon(QWidget* box) {
        QLineEdit* code = nullptr;
        QLineEdit* password = nullptr;
        for (QLineEdit* e : box->findChildren<QLineEdit*>()) {
            if (!e->isVisible()) continue;
            if (code == nullptr && e->echoMode() == QLineEdit::Normal)
                code = e;
            else if (code != nullptr && password == nullptr && e->echoMode() == QLineEdit::Password)
                password = e;
        }
        QPushButton* ok = nullptr;
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK")) ok = b;
        if (code == nullptr || password == nullptr || ok == nullptr) return Fail("logon dialog");
        code->setText(QString::fromLocal8Bit(std::getenv("RENDO_BENCH_OPERATOR")));
        password->setText(QString::fromLocal8Bit(std::getenv("RENDO_BENCH_PASSWORD")));
        stage_ = 2;
        Note("ok-pressed");
        ok->click();
    }

    void Next(QWidget* form) {
        auto* next = form->findChild<QAbstractButton*>(QStringLiteral("Button2"));
        if (next == nullptr) return Fail("next button");
        next->click();
    }

    // The road from the data page to the finish (RENDO_BENCH_ROAD_OUTPUT).
    void Road(QWidget* w) {
        const QString name = w->objectName();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            if (stage_ != 9) {
                const std::string text = box->text().toStdString();
                QTimer::singleShot(0, this, [this, box, text] {
                    Fail(("message " + text).c_str());
                    box->close();
                });
                return;
            }
            stage_ = 10;
            QTimer::singleShot(0, this, [this, box] {
                Note("finish-done");
                Write();
                box->accept();
            });
        } else if (stage_ == 4 && w->inherits("rendo::datasel::ui::TDataSentakuBox")) {
            stage_ = 5;
            QTimer::singleShot(0, this, [this, w] { ChooseDataset(w); });
        } else if (stage_ == 5 && name == QLatin1String("page3")) {
            stage_ = 6;
            QTimer::singleShot(0, this, [this, w] { Next(w->window()); });
        } else if (stage_ == 6 && name == QLatin1String("page9")) {
            stage_ = 7;
            QTimer::singleShot(0, this, [this, w] {
                auto* make = w->findChild<QCheckBox*>();
                if (make == nullptr) return Fail("equity statement check");
                make->setChecked(false);
                Next(w->window());
            });
        } else if (stage_ == 7 && name == QLatin1String("page4")) {
            stage_ = 8;
            QTimer::singleShot(0, this, [this, w] {
                auto* file = w->findChild<QLineEdit*>(QStringLiteral("Edit4a"));
                if (file == nullptr) return Fail("output file box");
                file->setText(QString::fromLocal8Bit(road_.c_str()));
                Next(w->window());
            });
        } else if (stage_ == 8 && name == QLatin1String("page5")) {
            stage_ = 9;
            QTimer::singleShot(0, this, [this, w] {
                Note("finish-pressed");
                Next(w->window());
            });
        }
    }

    void OpenSelection(QWidget* page) {
        for (QPushButton* b : page->findChildren<QPushButton*>()) {
            if (b->text().startsWith(QStringLiteral("データ選択"))) {
                b->click();  // the dialog runs inside
                if (stage_ != 5) return Fail("data selection dialog");
                return Next(page->window());
            }
        }
        Fail("data button");
    }

    // The row whose folder column ends with the dataset's folder name; F12.
    void ChooseDataset(QWidget* box) {
        auto* grid = box->findChild<QTableView*>();
        const char* dataset = std::getenv("RENDO_BENCH_DATASET");
        if (grid == nullptr || grid->model() == nullptr || dataset == nullptr) return Fail("data list");
        const QAbstractItemModel* model = grid->model();
        constexpr int kFolderColumn = 5;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString folder = model->index(row, kFolderColumn).data().toString();
            if (folder.endsWith(QString::fromLocal8Bit(dataset))) {
                grid->setCurrentIndex(model->index(row, 0));
                QKeyEvent press(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
                QCoreApplication::sendEvent(grid, &press);
                return;
            }
        }
        Fail("dataset row");
    }

    std::string out_;
    std::string lines_;
    int stage_ = 0;
    std::string road_ = std::getenv("RENDO_BENCH_ROAD_OUTPUT") != nullptr ? std::getenv("RENDO_BENCH_ROAD_OUTPUT") : "";
    bool trace_ = std::getenv("RENDO_BENCH_PROBE_TRACE") != nullptr;
};

void Install() {
    const char* out = std::getenv("RENDO_BENCH_PROBE_OUT");
    if (out == nullptr || *out == '\0') return;
    if (std::getenv("RENDO_BENCH_OPERATOR") == nullptr || std::getenv("RENDO_BENCH_PASSWORD") == nullptr) return;
    QCoreApplication::instance()->installEventFilter(new TProbe(out));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
