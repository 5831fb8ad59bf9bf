// A straight line between two breakpoints on a pair of axes, each linear or logarithmic:
// envelope segments, velocity curves and the curves the editors draw between points.
#pragma once

class GraphLineEquation
{
public:
    enum AxisType : int
    {
        XLog = 0, // logarithmic x
        XLin = 1, // linear x
        YLog = 2, // logarithmic y
        YLin = 3, // linear y
    };

    GraphLineEquation(AxisType x, AxisType y, double x1, double y1, double x2, double y2);

    // The line at x; 0 for an unsupported pair of axes.
    double Func(double x) const;
    // x1 <= x < x2 on the truncated abscissas.
    bool IsValid(int x) const;

    double getXLogYLog(double x) const;
    double getXLinYLog(double x) const;
    double getXLogYLin(double x) const;
    double getXLinYLin(double x) const;

    double slope = 0.0;
    double intercept = 0.0;
    int x1 = 0;
    int x2 = 0;
    int m_xAxis = XLin;
    int m_yAxis = YLin;

private:
    using EvalFunc = double (GraphLineEquation::*)(double) const;
    EvalFunc m_func = nullptr; // none for an unsupported pair
};
