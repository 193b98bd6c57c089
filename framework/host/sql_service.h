#pragma once

#include <memory>

#include "framework/host/application.h"
#include "framework/sql/sql_pool_registry.h"

namespace framework {

// The pages' SQL access ("plugin:sql|load", "execute", "select", "close"). At set-up it opens a
// pool for every connection string of its `preload` setting; at exit it closes every pool.
class SqlService : public Service {
 public:
  std::string name() const override { return "sql"; }
  Result<void> setup(Application& app, const json::Value& settings) override;
  bool handle(Application& app, const std::string& command, CommandRequest& request) override;
  void on_exit(Application& app) override;

 private:
  std::shared_ptr<sql::SqlPoolRegistry> registry_;
};

}  // namespace framework
