#pragma once

class TFdm;

// Indexes on the date-time columns the query windows filter by period, and on the payment method.
void CreateQueryIndexes(TFdm& fdm);
