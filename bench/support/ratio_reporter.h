#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace korvi::bench {

// The console report, followed by the mean time of one benchmark divided by another's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter(std::string numerator, std::string denominator)
      : numerator_(std::move(numerator)), denominator_(std::move(denominator)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        seconds_[run.run_name.function_name] =
            run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    if (seconds_.count(numerator_) && seconds_.count(denominator_) && seconds_[denominator_] > 0) {
      std::printf("%s / %s = %.2f (%.1f ms / %.1f ms)\n", numerator_.c_str(), denominator_.c_str(),
                  seconds_[numerator_] / seconds_[denominator_], seconds_[numerator_] * 1e3,
                  seconds_[denominator_] * 1e3);
    }
  }

 private:
  std::string numerator_;
  std::string denominator_;
  std::map<std::string, double> seconds_;
};

}  // namespace korvi::bench
