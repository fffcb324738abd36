/* Claims of one user on one instance of a feature (the reconciliation of one
   bank account for one statement date), seen by every workstation on this
   database. The unique key turns two workstations that find a lock free and
   insert at the same moment into a refused second insert. */
create table SY_LOCKS (
  LOCK_REASON_CODE VARCHAR(30) NOT NULL,
  LOCK_DETAILS VARCHAR(255) NOT NULL,
  LOCK_BY_USER VARCHAR(63) NOT NULL,
  LOCK_TIMESTAMP TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  constraint SY_LOCKS_REASON_DETAILS_UK unique (LOCK_REASON_CODE, LOCK_DETAILS)
)#
