/*
 * Gathers the warnings of the "qt.modeltest" category in one list for the whole process. The first
 * living TModelCheck empties the list and installs Catch, the last one to go restores the former
 * handler, and overlapping checks share both.
 */
#include "ModelCheck.h"

#include <QtGlobal>
#include <cstring>

namespace rendo::testkit {
namespace {

std::vector<std::string>& Reported() {
    static std::vector<std::string> reports;
    return reports;
}
QtMessageHandler previous = nullptr;
int installed = 0;

void Catch(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (context.category != nullptr && std::strcmp(context.category, "qt.modeltest") == 0 && type == QtWarningMsg) {
        Reported().push_back(text.toStdString());
        return;
    }
    if (previous != nullptr) previous(type, context, text);
}

}  // namespace

TModelCheck::TModelCheck(QAbstractItemModel* model) {
    if (installed++ == 0) {
        Reported().clear();
        previous = qInstallMessageHandler(Catch);
    }
    // Made after Catch is installed, because the tester already checks the model while it is
    // constructed.
    tester_ =
        std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
}

TModelCheck::~TModelCheck() {
    tester_.reset();
    if (--installed == 0) qInstallMessageHandler(previous);
}

const std::vector<std::string>& TModelCheck::Reports() const { return Reported(); }

}  // namespace rendo::testkit
