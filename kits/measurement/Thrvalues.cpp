#include "Thrvalues.h"

#include <cmath>

ThrValues::ThrValues() { SetDefaults(); }

void ThrValues::SetDefaults() {
    Vref = DefaultVref;
    Rref = DefaultRref;
    A = DefaultA;
    B = DefaultB;
    C = DefaultC;
}

std::optional<double> ThrValues::GetKelvin(double vt) {
    if (vt == 0) vt = 1;
    // RT = Rref [(Vref / VT) - 1]
    const double r = (Vref / vt - 1) * Rref;
    // Zero or less (vt at or above Vref, or a negative vt) has no logarithm.
    if (!(r > 0) || !std::isfinite(r)) return std::nullopt;
    const double l = std::log(r);
    // T(K) = 1 / {A + B[ln(R)] + C[ln(R)^3]}
    const double t = 1 / (C * std::pow(l, 3) + (B * l + A));
    if (!std::isfinite(t) || t <= 0) return std::nullopt;
    return t;
}
