/*
 * Declares an empty struct and includes nothing.
 */
#pragma once

struct Low {};
