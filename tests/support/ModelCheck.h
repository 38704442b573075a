#pragma once
// A Qt item model checked while a test drives it: QAbstractItemModelTester
// watches every change the model signals (resets, rows, dataChanged) and
// what it reports fails the test.

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <memory>
#include <string>
#include <vector>

namespace rendo::testkit {

class TModelCheck {
public:
    explicit TModelCheck(QAbstractItemModel* model);
    ~TModelCheck();
    TModelCheck(const TModelCheck&) = delete;
    TModelCheck& operator=(const TModelCheck&) = delete;
    // What the tester reported so far (empty: the model keeps the rules).
    const std::vector<std::string>& Reports() const;

private:
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

}  // namespace rendo::testkit
