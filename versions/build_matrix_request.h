#pragma once
// Checking a "build-matrix" request before any of it is merged: every member
// the merge reads must have its JSON type, and the request and the matrix
// stay within their sizes, so that a refused request changes nothing.
#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct VersionMatrix;

struct BuildMatrixLimits {
    size_t shots_per_request = 10000;
    size_t departments_per_request = 10000;
    size_t versions_per_request = 10000;
    size_t versions_in_all = 100000;  // the matrix after the request, counting every record as new
};

// Empty when the request may run; otherwise why not, as a short sentence.
// `versions_in_matrix` is the count the matrix holds now.
std::string BuildMatrixRequestProblem(const nlohmann::json& request, size_t versions_in_matrix,
                                      const BuildMatrixLimits& limits = {});

// Every version of every department.
size_t CountMatrixVersions(const VersionMatrix& matrix);
