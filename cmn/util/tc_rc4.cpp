/*
 * Keeps an RC4 keystream position in the caller's state: rc4_init permutes S from the key, and
 * rc4_crypt XORs the data in place, resuming where the previous call stopped.
 */
#include "cmn/util/tc_rc4.h"

void rc4_init(tsRc4State* state, const u8* key, int key_len)
{
    if (!state) return;
    static const u8 zero_key = 0;
    if (!key || key_len < 1)
    {
        key = &zero_key;
        key_len = 1;
    }
    for (int k = 0; k < 256; k++)
        state->S[k] = (u8)k;
    state->i = 0;
    state->j = 0;
    u8 j = 0;
    for (int k = 0; k < 256; k++)
    {
        j = (u8)(j + state->S[k] + key[k % key_len]);
        u8 t = state->S[k];
        state->S[k] = state->S[j];
        state->S[j] = t;
    }
}

void rc4_crypt(tsRc4State* state, u8* data, int len)
{
    if (!state || !data || len < 1) return;
    u8 i = state->i;
    u8 j = state->j;
    u8* S = state->S;
    for (int n = 0; n < len; n++)
    {
        i = (u8)(i + 1);
        j = (u8)(j + S[i]);
        u8 t = S[i];
        S[i] = S[j];
        S[j] = t;
        data[n] ^= S[(u8)(S[i] + S[j])];
    }
    // Storing both indices lets a message be split: 3 bytes and then 5 give the same result as 8
    // at once.
    state->i = i;
    state->j = j;
}
