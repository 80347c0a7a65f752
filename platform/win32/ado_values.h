// ADO's column values (VARIANTs) as the data-access port's fields.
#pragma once

#include "platform/ports/database.h"

#include <windows.h>
#include <oleauto.h>

namespace tamsel::ado {

// The sole owner of a VARIANT: cleared on every path.
class UniqueVariant {
public:
    UniqueVariant() { VariantInit(&value_); }
    ~UniqueVariant() { VariantClear(&value_); }
    UniqueVariant(const UniqueVariant&) = delete;
    UniqueVariant& operator=(const UniqueVariant&) = delete;
    VARIANT* get() { return &value_; }
    const VARIANT& operator*() const { return value_; }

private:
    VARIANT value_;
};

// NULL (and an empty VARIANT) as NULL; texts as UTF-8; numbers without regard to the user's
// locale, doubles and singles with the digits that read back as the same number, currency and
// decimals exactly; a bit as "1" or "0" (as the SQLite layer reads it); a date as
// "YYYY-MM-DD HH:MM:SS[.mmm]". Other types as the invariant locale converts them to text;
// throws db::DatabaseError for a type that has no text.
db::Field FieldFromVariant(const VARIANT& value);

}  // namespace tamsel::ado
