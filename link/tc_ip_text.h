// Typed IPv4 addresses: checked as four decimal groups of one to three digits, each 0..255,
// before they are stored or sent, and kept in their canonical dotted form.
#pragma once

#include "cmn/util/tc_types.h"

#include <QString>

// True for a dotted quad; *canonical (may be null) gets it without leading zeros and *ip (may
// be null) the address in host order.
bool ip_text_canonical(const QString& text, QString* canonical, u32* ip = nullptr);

// Typed text checked as a processor's address: an empty text when it is one (*canonical, may be
// null, gets its stored form), otherwise the warning to show. 0.0.0.0 is refused: it reaches
// this computer, not a processor.
QString ip_text_processor_check(const QString& text, QString* canonical);
