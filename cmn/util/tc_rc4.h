// RC4 stream cipher with a caller-given key; enciphering and deciphering are the same operation.
#pragma once

#include "cmn/util/tc_types.h"

struct tsRc4State
{
    u8 S[256];
    u8 i;
    u8 j;
};

// An empty or null key gives the schedule of the single key byte 0 instead of dividing by zero.
void rc4_init(tsRc4State* state, const u8* key, int key_len);
void rc4_crypt(tsRc4State* state, u8* data, int len);
