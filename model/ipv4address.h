#pragma once

#include <QHostAddress>
#include <QString>

// An IPv4 address as a person types it: exactly four decimal numbers 0..255
// joined by dots ("192.168.1.20"). Nothing else is taken: no shorthand forms
// ("192.168.1" would silently mean 192.168.0.1, "127.1" or "2130706433" are
// just as surprising), no white space, no sign, no leading zeros ("010" reads
// as eight in some tools and as ten in others; only a lone "0" is allowed),
// no IPv6. On failure `ok` is false and the result is the null address.
QHostAddress parseStrictIPv4(const QString &text, bool *ok = nullptr);

// `address` in dotted IPv4 form, also when it is kept in its IPv6-mapped form
// (::ffff:a.b.c.d); any other address in its own form.
QString dottedIPv4(const QHostAddress &address);

// Both are IPv4 addresses (plain or IPv6-mapped) and the same one.
bool sameIPv4(const QHostAddress &a, const QHostAddress &b);
