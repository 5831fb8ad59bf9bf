/*
 * Defines the one shared m_filter instance that the header declares.
 */
#include "engine/synth/SndBiquad.h"

SndBiquad m_filter;
