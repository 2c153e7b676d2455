#pragma once

#include <string>
#include <vector>

namespace pilo::bench {

// The figures a run has measured, printed at the end as "name: value unit" lines in
// the order they were first recorded.
class Figures {
public:
    static Figures& instance();
    void record(const std::string& name, double value, const std::string& unit, int decimals);
    void print() const;
    bool has(const std::string& name) const;
    double value(const std::string& name) const;

private:
    Figures() = default;
    struct Figure {
        std::string name;
        double value;
        std::string unit;
        int decimals;
    };
    std::vector<Figure> figures_;
};

// The median of the samples (the mean of the middle two for an even count); 0 for none.
double median(std::vector<double> samples);

} // namespace pilo::bench
