#pragma once
// For the sample builders only: one prepared statement run for many rows.

#include <string_view>

#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"

namespace rendo::sample {

class Insert {
public:
    Insert(db::fb::TIBDatabase& db, db::fb::TIBTransaction& tr, std::string_view sql) : q_(db, tr) {
        q_.SetSQL(sql);
        q_.Prepare();
    }
    db::fb::TIBParam& operator[](std::string_view name) { return q_.ParamByName(name); }
    void Run() { q_.ExecQuery(); }

private:
    db::fb::TIBSQL q_;
};

}  // namespace rendo::sample
