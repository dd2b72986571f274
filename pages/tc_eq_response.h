// Magnitude responses of the three EQ band shapes (bell, low shelf, high shelf), in dB, and
// their sweeps at one frequency per plot column from 20 Hz to about 20 kHz. Pure functions.
// The constants and the single-precision roundings follow the processor's own curve drawing,
// so a curve on the screen matches the one the processor draws.
#pragma once

double peaking_response_db(double f0, double width, double gain, double f);
double low_shelf_db(double fc, double gain, double f);
double high_shelf_db(double fc, double gain, double f);

// out[k] = the response at f_k = 20 Hz * r^k; n <= 0 writes nothing.
void peaking_sweep(double f0, double width, double gain, int n, double* out);
void low_shelf_sweep(double fc, double gain, int n, double* out);
void high_shelf_sweep(double fc, double gain, int n, double* out);

// The frequency ratio between neighbouring sweep columns for a sweep of n columns (n >= 2).
double eq_sweep_ratio(int n);
