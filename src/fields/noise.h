// What a receiving dish's feed picks up from the warm ground: the share of
// its power that sees the ground past the rim, the antenna temperature and
// G/T.
#pragma once

#include <vector>

#include "fields/feed_model.h"

// The temperatures that the model's rays see, in kelvin, and the dish's
// elevation in degrees (0, the horizon, to 90, the zenith).
struct noise_scene {
    double elevation_deg = 90.0;
    double sky_k = 10.0;
    double ground_k = 290.0;
    double receiver_k = 40.0;  // a good low-noise amplifier at 1 to 3 GHz
};

// The feed's power over the whole sphere, P(theta, phi) = |A|^2 sin^2(phi)
// + |C|^2 cos^2(phi) (the E-plane at phi = 90 degrees), and the part of it
// that sees the ground. The dish points along +Z and the feed looks along
// -Z, its E-plane in the vertical plane through the dish's axis; a ray at
// theta off the feed's axis and azimuth phi travels along
// d = (sin theta cos psi, sin theta sin psi, -cos theta), psi = phi - 90
// degrees. Rays within the half-angle reach the dish and see the sky; any
// other ray sees the ground where d_X cos(el) + d_Z sin(el) < 0 and the sky
// elsewhere.
//
// For each theta the ground's azimuths form one arc, found in closed form:
// all of them for theta up to el, none from 180 - el on, and between the
// arc sin(phi) < t, t = tan(el) / tan(theta), whose P-weighted length is
// (|A|^2 + |C|^2)(pi/2 + a) + (|C|^2 - |A|^2) sin(2a)/2, a = asin t. Over
// theta the integrals are four-point Gauss-Legendre rules on pieces of at
// most one degree ending at every whole degree, every angle of the files,
// el and 180 - el; between el and 180 - el, where a has a square-root
// behaviour at both ends, in the variable v of
// theta = el + (180 - 2 el)(1 - cos(pi v))/2, in which it is smooth.
class ground_pickup {
public:
    ground_pickup(const feed_model& model, double elevation_deg);

    // The share of the feed's power, 0 to 1, that sees the ground for a dish
    // of half-angle half_angle_deg (0 to 180).
    double ground_share(double half_angle_deg) const;

private:
    // The integrals over theta, from from_deg to to_deg within one piece, of
    // sin(theta) times the P-weighted length of the ground's arc of azimuths
    // (as if every ray passed the rim), returned, and of the whole circle of
    // azimuths, in whole.
    double integrals(double from_deg, double to_deg, double& whole) const;

    const feed_model* model_;
    double el_deg_ = 0.0;
    double el_ = 0.0;  // radians
    double sin_el_ = 0.0, cos_el_ = 0.0;
    std::vector<double> bounds_;     // piece ends, degrees
    std::vector<double> from_here_;  // ground integral from each piece end to 180
    double total_ = 0.0;             // the whole sphere's integral
};

// The antenna temperature of a dish of half-angle half_angle_deg: the sky's
// temperature for every ray but those that see the ground.
double antenna_temperature(const ground_pickup& pickup, const noise_scene& scene, double half_angle_deg);

// G/T in dB/K of a dish of diameter dish_wl wavelengths with aperture
// efficiency e_ap and system temperature system_k:
// 10 log10(e_ap (pi D)^2) - 10 log10(system_k). False where it has none
// (a system temperature or efficiency not above 0).
bool g_over_t_db(double e_ap, double dish_wl, double system_k, double& value);
