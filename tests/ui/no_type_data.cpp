// An object of a class built without run-time type data, as the browser engine's own
// items are: this file is compiled with -fno-rtti.
#include <QEvent>
#include <QObject>

QObject* object_without_type_data(QObject* parent, int* keys) {
  class Counting : public QObject {
   public:
    Counting(QObject* parent, int* keys) : QObject(parent), keys_(keys) {}
    bool event(QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++*keys_;
      return QObject::event(e);
    }

   private:
    int* keys_;
  };
  return new Counting(parent, keys);
}
