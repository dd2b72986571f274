// The program's own 8-bit text type, and the IPv4/MAC text helpers.
#pragma once

#include "cmn/util/tc_gvector.h"
#include "cmn/util/tc_types.h"

#include <QString>
#include <cstdarg>
#include <string>

class tcString
{
public:
    char* buf; // always NUL-terminated, cap + 1 bytes
    int len;   // bytes before the NUL
    int cap;   // usable capacity, at least 32
    int sum;   // sum of the bytes taken as signed 8-bit values

    tcString();
    tcString(const char* text);
    tcString(const tcString& other);
    tcString(const QString& text);
    ~tcString();

    tcString& operator=(const char* text);
    tcString& operator=(const std::string& text);
    tcString& operator=(const QString& text);
    tcString& operator=(const tcString& other);

    tcString& operator+=(const char* text);
    tcString& operator+=(const QString& text);
    tcString& operator+=(const tcString& other);

    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator==(const tcString& other) const;
    bool operator!=(const tcString& other) const { return !(*this == other); }

    bool contains(const char* needle) const;
    void truncate(int n);
    tcString left(int n) const;
    tcString mid(int pos, int n) const;

    tcString format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    tcString vformat(const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));
    tcString format_ip(u32 ip);
    tcString format_mac(const u8 mac[6]);

    tcGVector<tcString> split(const tcString& sep, bool keep_empty) const;
    void replace_all(const tcString& from, const tcString& to);

    QString to_qstring() const;

private:
    void assign(const char* text, int n);
    void append(const char* text, int n);
    void update_sum();
};

// Dotted IPv4 text to a host-order address (first number in the most significant byte).
u32 text_to_ip(const char* text);
