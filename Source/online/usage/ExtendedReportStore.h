#pragma once

#include "online/usage/ExtendedReport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DbStorage;

// Where usage sessions are kept: the rows of table "extended_report". Every operation throws on a
// database error.
class ExtendedReportStore
{
public:
    // Held while a batch is read, sent and deleted; keeps its work only through commit() and rolls
    // back what it began when destroyed without one.
    class Transaction
    {
    public:
        virtual ~Transaction() = default;
        virtual bool isActive() const = 0;
        // Throws when the work cannot be kept.
        virtual void commit() = 0;
    };

    virtual ~ExtendedReportStore() = default;

    // Inserts every column but the row id and stores the new id into the row.
    virtual void insertRow (ExtendedReport& row) = 0;
    virtual void updateRow (const ExtendedReport& row) = 0;
    virtual void deleteRow (int64_t primaryId) = 0;
    // Closed rows of the account.
    virtual int64_t countClosed (const std::string& email) = 0;
    virtual std::vector<ExtendedReport> selectClosed (const std::string& email, int limit) = 0;
    virtual std::unique_ptr<Transaction> beginExclusive() = 0;
};

// The product's store: the process-wide encrypted database.
std::shared_ptr<ExtendedReportStore> makeDatabaseReportStore (std::shared_ptr<DbStorage> storage);
