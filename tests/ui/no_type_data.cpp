// An object of a class built without run-time type data, as the browser engine's own
// items are: this file is compiled with -fno-rtti.
#include <QEvent>
#include <QObject>

QObject* object_without_type_data(QObject* parent, int* events) {
  class Counting : public QObject {
   public:
    Counting(QObject* parent, int* events) : QObject(parent), events_(events) {}
    bool event(QEvent* e) override {
      ++*events_;
      return QObject::event(e);
    }

   private:
    int* events_;
  };
  return new Counting(parent, events);
}
